/*
 * Checks a typed password against a stored value, and makes the stored form. A stored value that
 * starts with libsodium's pwhash string prefix is verified by libsodium. Any other stored value is
 * treated as legacy text and is matched against the typed text's MD5 hex or against the typed text
 * itself. checkpassword() asks for an upgrade when the legacy path matched, or when libsodium
 * reports that the hash was made with other limits. libsodium is initialised before each use.
 */
#include "common/passwordcheck.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <stdexcept>

namespace vtl {

namespace {

void initsodium()
{
    // sodium_init() returns 1 when libsodium is already initialised, so calling it before every
    // use is harmless; only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("The password library cannot be initialised.");
}

bool issafeform(const QByteArray &stored)
{
    return stored.startsWith(crypto_pwhash_STRPREFIX);
}

} // namespace

bool isPasswordHash(const QString &stored)
{
    return issafeform(stored.toUtf8());
}

QString md5hex(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available.");
    // QByteArray::toHex writes lower-case digits, so the 16-byte MD5 digest becomes 32 lower-case
    // hex characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

QString hashpassword(const QString &password)
{
    initsodium();
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // crypto_pwhash_str stores its own random salt and the limits in the NUL-terminated string, so
    // the same password hashes differently each time and verifying needs only the string.
    if (crypto_pwhash_str(hash, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Not enough memory to protect the password.");
    return QString::fromLatin1(hash);
}

PasswordCheck checkpassword(const QString &typed, const QString &stored)
{
    const QByteArray storedBytes = stored.toUtf8();
    // A hash is never compared as text, or typing the hash itself would log in.
    if (issafeform(storedBytes)) {
        initsodium();
        const QByteArray bytes = typed.toUtf8();
        if (crypto_pwhash_str_verify(storedBytes.constData(), bytes.constData(), quint64(bytes.size())) != 0)
            return {};
        // This is reached only after a match; needs_rehash is nonzero when the string's limits
        // differ from the current interactive ones.
        const bool outdated = crypto_pwhash_str_needs_rehash(storedBytes.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                             crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
        return {true, outdated};
    }
    // Either legacy match sets upgrade, so the caller replaces the MD5 or plain value once the
    // log-in succeeds.
    if (md5hex(typed) == stored || typed == stored)
        return {true, true};
    return {};
}

} // namespace vtl
