#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace vtl {

/// Enciphers a text with the suite's shared key: Blowfish ECB over its UTF-8 bytes
/// (little-endian block halves, zero padding), written as standard Base64.
/// An empty text stays empty.
QString encrypt(const QString &text);

/// Reverses encrypt(). Never fails: damaged input gives meaningless text.
/// Leading and trailing bytes 0 to 32 are trimmed (this removes the padding).
QString decrypt(const QString &text);

/// decrypt() for a value that must be cipher text (a connection value): the text when `text`
/// is Base64 of whole Blowfish blocks whose deciphered bytes are UTF-8 without control
/// characters, std::nullopt otherwise. An empty text stays empty.
std::optional<QString> decryptStrict(const QString &text);

/// The steps of encrypt()/decrypt() with an explicit key, for tests against reference vectors.
namespace detail {
/// Pads to a multiple of 8 with zero bytes and enciphers block by block.
QByteArray encryptblowfish(const QByteArray &plain, const QByteArray &key);
/// Deciphers block by block; a last incomplete block is padded and the result cut back.
QByteArray decryptblowfish(const QByteArray &enciphered, const QByteArray &key);
QByteArray encodebase64(const QByteArray &bytes);
/// Skips characters outside the alphabet; the first group holding "=" ends the data.
QByteArray decodebase64(const QByteArray &text);
} // namespace detail

} // namespace vtl
