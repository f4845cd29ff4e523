/*
 * Implements the suite's text cipher with OpenSSL's Blowfish. encrypt takes a text's UTF-8 bytes,
 * pads them with zero bytes to whole 8-byte blocks, enciphers each block with the built-in key
 * (each half read least significant byte first), and writes the result as Base64. decrypt goes
 * back with a lenient Base64 decoder and trims the padding bytes and blanks from both ends.
 * decryptStrict only accepts canonical Base64 of whole blocks whose plain bytes are UTF-8 without
 * control characters. The detail functions are the same steps with the key passed in.
 */
#include "common/cipher.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <openssl/blowfish.h>

#include <array>

namespace vtl {

namespace {

// The key bytes come from the build setting VTL_CIPHER_KEY, so every deliverable shares them.
const std::array<unsigned char, 3> builtinKey = {VTL_CIPHER_KEY_BYTES};

QByteArray keyBytes()
{
    // Each call builds a fresh QByteArray from the key array.
    return QByteArray(reinterpret_cast<const char *>(builtinKey.data()), builtinKey.size());
}

BF_KEY schedule(const QByteArray &key)
{
    BF_KEY bf;
    // BF_set_key expands a key of any length into the schedule, which is returned as a copy of the
    // structure.
    BF_set_key(&bf, int(key.size()), reinterpret_cast<const unsigned char *>(key.constData()));
    return bf;
}

BF_LONG loadLittleEndian(const unsigned char *p)
{
    using Word = BF_LONG;
    // The first byte is the least significant: bytes 01 02 03 04 give 0x04030201.
    return Word(p[0]) | Word(p[1]) << 8 | Word(p[2]) << 16 | Word(p[3]) << 24;
}

void storeLittleEndian(BF_LONG v, unsigned char *p)
{
    // This is the inverse of loadLittleEndian, so a block round-trips byte for byte.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The suite reads each half of a block least significant byte first, unlike the
// published test vectors; BF_encrypt works on host-order words, so we load them ourselves.
QByteArray blockwise(QByteArray data, const QByteArray &key, bool encipher)
{
    const BF_KEY bf = schedule(key);
    auto *bytes = reinterpret_cast<unsigned char *>(data.data());
    // Only whole 8-byte blocks are processed, and a remainder is left as it is. With 13 bytes, the
    // block at 0 is processed, then at reaches 8 and 16 exceeds 13, so the loop stops. Callers pad
    // first.
    for (qsizetype at = 0; at + 8 <= data.size(); at += 8) {
        BF_LONG halves[2] = {loadLittleEndian(bytes + at), loadLittleEndian(bytes + at + 4)};
        if (encipher)
            BF_encrypt(halves, &bf);
        else
            BF_decrypt(halves, &bf);
        storeLittleEndian(halves[0], bytes + at);
        storeLittleEndian(halves[1], bytes + at + 4);
    }
    return data;
}

QByteArray padded(QByteArray data)
{
    // 13 bytes get 3 zero bytes, to 16; 16 bytes and empty data stay as they are.
    if (data.size() % 8)
        data.append(8 - data.size() % 8, '\0');
    return data;
}

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // Everything else, including "=", blanks and line breaks, gives -1, which decodebase64 skips.
    return -1;
}

QByteArray trimmedControls(const QByteArray &bytes)
{
    // Bytes 0 to 32 cover the zero padding, and also spaces, tabs and line breaks, so a plain
    // text's own leading or trailing blanks are removed as well.
    auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isTrimmed(bytes[begin]))
        ++begin;
    while (end > begin && isTrimmed(bytes[end - 1]))
        --end;
    return bytes.mid(begin, end - begin);
}

} // namespace

namespace detail {

QByteArray encryptblowfish(const QByteArray &plain, const QByteArray &key)
{
    return blockwise(padded(plain), key, true);
}

QByteArray decryptblowfish(const QByteArray &enciphered, const QByteArray &key)
{
    // The result is cut back to the input length, so the padded tail of an incomplete last block
    // is dropped.
    return blockwise(padded(enciphered), key, false).left(enciphered.size());
}

QByteArray encodebase64(const QByteArray &bytes)
{
    return bytes.toBase64();
}

QByteArray decodebase64(const QByteArray &text)
{
    QByteArray out;
    quint32 bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=')
            break;
        const int value = base64Value(c);
        if (value < 0)
            continue;
        // Each character adds 6 bits; after four characters, the 24 bits are split into three
        // bytes, high first.
        bits = bits << 6 | quint32(value);
        if (++count == 4) {
            out.append(char(bits >> 16)).append(char(bits >> 8)).append(char(bits));
            bits = 0;
            count = 0;
        }
    }
    // A last group of two or three characters (before "=" or at the end) holds one or two bytes.
    if (count >= 2)
        out.append(char(bits >> (6 * count - 8)));
    // With three characters, 18 bits are held: the first byte is bits >> 10, from the step above,
    // and the second is bits >> 2. With two characters, 12 bits give one byte, bits >> 4.
    if (count == 3)
        out.append(char(bits >> 2));
    return out;
}

} // namespace detail

QString encrypt(const QString &text)
{
    if (text.isEmpty())
        return {};
    return QString::fromLatin1(detail::encodebase64(detail::encryptblowfish(text.toUtf8(), keyBytes())));
}

QString decrypt(const QString &text)
{
    if (text.isEmpty())
        return {};
    // toLatin1 and the lenient decoder let stray characters through silently, so damaged input
    // still deciphers, to meaningless bytes.
    const QByteArray enciphered = detail::decodebase64(text.toLatin1());
    return QString::fromUtf8(trimmedControls(detail::decryptblowfish(enciphered, keyBytes())));
}

std::optional<QString> decryptStrict(const QString &text)
{
    if (text.isEmpty())
        return QString();
    // The pattern accepts only groups of four alphabet characters, with an optional last group
    // that ends in "=" or "==". Blanks and line breaks fail the match.
    static const QRegularExpression base64(QStringLiteral("^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$"));
    if (!base64.match(text).hasMatch())
        return std::nullopt;
    const QByteArray enciphered = QByteArray::fromBase64(text.toLatin1());
    // Unlike decrypt, an incomplete last block is refused instead of padded.
    if (enciphered.isEmpty() || enciphered.size() % 8 != 0)
        return std::nullopt;
    const QByteArray plain = trimmedControls(detail::decryptblowfish(enciphered, keyBytes()));
    // The decoder is stateless, so hasError reports only on this buffer, including a sequence cut
    // off at its end.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(plain);
    // A text that is empty after trimming is refused, for example cipher text holding only padding
    // and blanks.
    if (utf8.hasError() || decoded.isEmpty())
        return std::nullopt;
    // Trimming removed control characters only at the ends; one left inside, such as a tab between
    // words, refuses the whole value.
    for (const QChar c : decoded)
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    return decoded;
}

} // namespace vtl
