/*
 * Checks the Blowfish block functions against fixed vectors, the lenient base64 reader on odd
 * input, and the encrypt and decrypt pair built from them. The block tests compare hex in both
 * directions. The text tests cover how output length follows whole 8-byte blocks, what trimming
 * the round trip applies, which stray characters decrypt skips, and that random input never
 * crashes. Each case is a free test or a value-parameterized suite, so no state passes between
 * them.
 */
#include "common/cipher.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using vtl::decrypt;
using vtl::encrypt;

namespace {

// Turns a string of hex digits into bytes, so the block vectors can be written as hex.
QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// Reference values from OpenSSL's BF_ecb_encrypt with each 4-byte half reversed
// before and after, and from the published variable-key-length vectors.
struct BlockCase { QByteArray key; QByteArray plain; QByteArray enciphered; };

class BlowfishReference : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlowfishReference, EnciphersAndDeciphersWithLittleEndianHalves)
{
    const BlockCase &c = GetParam();
    // Comparing hex forms instead of raw bytes makes a failure print readable digits. Each vector
    // runs through both directions with the same key.
    EXPECT_EQ(vtl::detail::encryptblowfish(c.plain, c.key).toHex(), c.enciphered.toHex());
    EXPECT_EQ(vtl::detail::decryptblowfish(c.enciphered, c.key).toHex(), c.plain.toHex());
}

INSTANTIATE_TEST_SUITE_P(Vectors, BlowfishReference, ::testing::Values(
    // Published: key F0E1D2, plain FEDCBA9876543210, cipher E9C2B70A1BC65CF3 (halves reversed here).
    BlockCase{hex("f0e1d2"), hex("98badcfe10325476"), hex("0ab7c2e9f35cc61b")},
    BlockCase{"abc", "abcdefgh", QByteArray::fromBase64("iVVBNmquwkY=")},
    BlockCase{"abc", QByteArray("set @user:=0;\0\0\0", 16), QByteArray::fromBase64("QwWtUhGgSPjfEmcK2E5cnQ==")}));

TEST(Blowfish, PadsTheLastBlockWithZeroBytes)
{
    // The 13-byte text is filled with zero bytes up to 16, which is two blocks. The 16 enciphered
    // bytes give 24 base64 characters ending in "==".
    EXPECT_EQ(vtl::detail::encryptblowfish("Vantorel test", "abc").toBase64(), "277LR6mY3BvQ9lYcVJVPoA==");
}

struct Base64Case { const char *text; QByteArray bytes; };

class LenientBase64 : public ::testing::TestWithParam<Base64Case> {};

TEST_P(LenientBase64, Decodes)
{
    EXPECT_EQ(vtl::detail::decodebase64(GetParam().text), GetParam().bytes);
}

// The reader skips characters outside the base64 alphabet (blanks, '*', '!') and stops at the
// first '=', so "QUI=QUJD" gives only "AB". A trailing group of three characters becomes two
// bytes, and a single leftover character is dropped, as "QUJDQ" shows.
INSTANTIATE_TEST_SUITE_P(Cases, LenientBase64, ::testing::Values(
    Base64Case{"", ""},
    Base64Case{"QUJD", "ABC"},
    Base64Case{"QUI=", "AB"},
    Base64Case{"QQ==", "A"},
    Base64Case{"Q U\r\nJ\tD", "ABC"},
    Base64Case{"QU*J!D", "ABC"},
    Base64Case{"QUI=QUJD", "AB"},
    Base64Case{"QUJDQUI=xyz=", "ABCAB"},
    Base64Case{"QUJ", "AB"},
    Base64Case{"QUJDQ", "ABC"}));

struct LengthCase { QString text; int encipheredLength; const char *padding; };

class CipherLength : public ::testing::TestWithParam<LengthCase> {};

// encrypt rounds the text's bytes up to whole 8-byte blocks before base64. "123456789" has 9
// bytes, becomes 16, and 16 bytes give 24 characters with "==". 17 bytes become 24, which base64
// writes as 32 characters without padding. One to eight bytes become 8, giving 12 characters with
// one '='.
TEST_P(CipherLength, RoundsUpToWholeBlocksAndComesBack)
{
    const LengthCase &c = GetParam();
    const QString enciphered = encrypt(c.text);
    EXPECT_EQ(enciphered.size(), c.encipheredLength);
    // The second half makes the padding exactly the expected run of '=' and no longer. An empty
    // padding means the text must not end in '=' at all.
    EXPECT_TRUE(enciphered.endsWith(c.padding) && !enciphered.endsWith(QString(c.padding) + '='));
    EXPECT_EQ(decrypt(enciphered), c.text);
}

// The seven Cyrillic letters take 14 bytes, so they fill two blocks like the 9- to 16-byte texts.
INSTANTIATE_TEST_SUITE_P(Cases, CipherLength, ::testing::Values(
    LengthCase{"a", 12, "="},
    LengthCase{"12345678", 12, "="},
    LengthCase{"123456789", 24, "=="},
    LengthCase{"1234567890123456", 24, "=="},
    LengthCase{"12345678901234567", 32, ""},
    LengthCase{QString::fromUtf8("Фактура"), 24, "=="}));

TEST(Cipher, EmptyStaysEmpty)
{
    EXPECT_EQ(encrypt(""), "");
    EXPECT_EQ(decrypt(""), "");
}

TEST(Cipher, TrimsBlanksAndControlsAroundThePlainText)
{
    // The round trip drops blanks and control characters at both ends, including a trailing
    // control byte, but keeps a blank between other characters.
    EXPECT_EQ(decrypt(encrypt(" abc ")), "abc");
    EXPECT_EQ(decrypt(encrypt("\t\r\nabc\x01")), "abc");
    EXPECT_EQ(decrypt(encrypt("a b")), "a b");
}

TEST(Cipher, IgnoresBlanksAndLineBreaksInsideTheEncipheredText)
{
    const QString enciphered = encrypt("set @user:=12;");
    // The bound is <= size, so the insertion is also tried after the last character, past the '='
    // padding.
    for (qsizetype at = 0; at <= enciphered.size(); ++at) {
        for (const char *inserted : {" ", "\r\n", "\n", "  \t"})
            EXPECT_EQ(decrypt(QString(enciphered).insert(at, inserted)), "set @user:=12;") << at;
    }
}

TEST(Cipher, IgnoresWhatFollowsThePadding)
{
    const QString enciphered = encrypt("secret");
    // "secret" is 6 bytes, one block, so the output is 12 characters ending in one '='. The
    // assertion guards the premise that the appended text lands after the padding.
    ASSERT_TRUE(enciphered.endsWith('='));
    EXPECT_EQ(decrypt(enciphered + "QUJD"), "secret");
    EXPECT_EQ(decrypt(enciphered + "=garbage"), "secret");
}

TEST(Cipher, DeciphersADecodedLengthThatIsNotAWholeBlock)
{
    // 16 of the 24 characters of two blocks decode to 12 bytes: the first block is whole.
    const QString enciphered = encrypt("abcdefghijklmnop");
    // Cutting 24 characters to 16 leaves 12 decoded bytes. The first 8 form a whole block and
    // decipher back to "abcdefgh". The next line shows that the 4-byte tail is still returned
    // rather than dropped.
    EXPECT_TRUE(decrypt(enciphered.left(16)).startsWith("abcdefgh"));
    EXPECT_EQ(vtl::detail::decryptblowfish(QByteArray(12, 'x'), "abc").size(), 12);
}

TEST(Cipher, SurvivesRandomInput)
{
    // A fixed seed makes every run draw the same inputs, so a failing round can be reproduced. For
    // the raw bytes, only the absence of a crash is checked.
    QRandomGenerator random(20201218);
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes(random.bounded(200), Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        (void)decrypt(QString::fromLatin1(bytes));
        (void)decrypt(QString::fromUtf8(bytes));
        const QString printable = QString::fromLatin1(bytes.toBase64());
        // Base64 text has no blanks or control characters to trim, so it must come back unchanged.
        EXPECT_EQ(decrypt(encrypt(printable)), printable);
    }
}

} // namespace
