#pragma once
#include <QString>

namespace vtl {

/// The result of checking a typed password against the `pass` value of vtl_users.
struct PasswordCheck
{
    bool accepted = false;
    /// The stored value is not (or no longer) the safe form: store hashpassword() of the
    /// typed password after the log-in.
    bool upgrade = false;
};

/// Checks `typed` against `stored`: an Argon2id hash string is verified by libsodium;
/// any other value is a legacy one, accepted when it equals the lower-case hex MD5 of
/// the typed text's UTF-8 bytes or the typed text itself (byte for byte).
PasswordCheck checkpassword(const QString &typed, const QString &stored);

/// The safe form of a password for vtl_users.pass: a salted Argon2id hash string.
QString hashpassword(const QString &password);

/// Whether `stored` is already the safe form that hashpassword() makes.
bool isPasswordHash(const QString &stored);

/// Lower-case hexadecimal MD5 of the text's UTF-8 bytes (the legacy stored form).
QString md5hex(const QString &text);

} // namespace vtl
