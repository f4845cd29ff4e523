#pragma once
#include <QByteArray>

namespace installer {

/// Whether `signature` is an Ed25519 signature of `data` made with the private half of
/// `publicKey` (32 raw bytes). A key or signature of another size is never valid.
bool signatureValid(const QByteArray &publicKey, const QByteArray &data, const QByteArray &signature);

} // namespace installer
