/*
 * Tests the check of a typed password against a stored one in three stored forms: a salted
 * argon2id hash, a lowercase 32-digit hex MD5 digest, and plain text. Each case states whether the
 * password is accepted and, if so, whether the stored form should be upgraded. The hash tests
 * check that hashing is salted and fits its column.
 */
#include "common/passwordcheck.h"

#include <gtest/gtest.h>

using vtl::checkpassword;
using vtl::hashpassword;
using vtl::md5hex;

namespace {

// One table row: the stored form, the typed text, and the expected accepted and upgrade flags. The
// name also becomes the test's suffix.
struct Case
{
    const char *name;
    QString stored;
    QString typed;
    bool accepted;
    bool upgrade;
};

class PasswordCheckTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(PasswordCheckTest, AcceptsOnlyTheRightPassword)
{
    const Case &c = GetParam();
    const auto result = checkpassword(c.typed, c.stored);
    EXPECT_EQ(result.accepted, c.accepted);
    // The upgrade flag is compared only for accepted passwords. For a refusal its value is not
    // part of the contract.
    if (c.accepted) {
        EXPECT_EQ(result.upgrade, c.upgrade);
    }
}

// Hashed once when the program starts, so every SafeHash case checks against the same salted
// value.
const QString safe = hashpassword(QStringLiteral("Secret 1"));

// Only MD5 and plain-text matches ask for an upgrade. An uppercase hex string is not taken as MD5,
// so it is compared as plain text and fails. Plain text must match exactly, including case and
// trailing blanks, and an empty stored value matches only an empty typed one.
INSTANTIATE_TEST_SUITE_P(
    StoredForms, PasswordCheckTest,
    ::testing::Values(
        Case{"SafeHash", safe, "Secret 1", true, false},
        Case{"SafeHashWrongCase", safe, "secret 1", false, false},
        Case{"SafeHashTypedAsText", safe, safe, false, false},
        Case{"SafeHashEmptyTyped", safe, "", false, false},
        Case{"Md5", "5f933566e6a228758725650790720349", "password", true, true},
        Case{"Md5WrongCase", "5f933566e6a228758725650790720349", "Password", false, false},
        Case{"Md5UpperCaseStoredIsNotMd5", "5F9706BFAF87B74CDA08AE7B830DC6D0", "password", false, false},
        Case{"Md5OfUtf8Bytes", md5hex(QStringLiteral("парола")), QStringLiteral("парола"), true, true},
        Case{"Plain", "Abc", "Abc", true, true},
        Case{"PlainWrongCase", "Abc", "abc", false, false},
        Case{"PlainWithBlanksIsExact", "Abc", "Abc ", false, false},
        Case{"EmptyStoredEmptyTyped", "", "", true, true},
        Case{"EmptyStoredTyped", "", "x", false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Two hashes of the same text differ because of the salt, yet each one still verifies the text.
TEST(PasswordHash, IsSaltedArgon2id)
{
    const QString a = hashpassword("same");
    const QString b = hashpassword("same");
    EXPECT_TRUE(a.startsWith("$argon2id$"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(checkpassword("same", b).accepted);
    // must fit the widened vtl_users.pass column
    EXPECT_LE(a.size(), 128);
}

TEST(PasswordHash, Md5MatchesKnownDigests)
{
    EXPECT_EQ(md5hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
