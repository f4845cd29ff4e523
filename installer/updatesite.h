#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace installer {

/// Where the installer fetches its files and whose signature it trusts.
struct UpdateSite
{
    QUrl base;            ///< "http://" + host + "/download/windows/"
    QByteArray publicKey; ///< the raw Ed25519 public key (32 bytes) every file must be signed with
    int timeoutMs = 30000; ///< a request is given up after this long without a sign of life
    /// Every download's deadline: this long, and the time its size takes on a slow line.
    int deadlineBaseMs = 30000;
    qint64 slowLineBytesPerSecond = 16 * 1024;
    /// The size a download is given time for when the manifest gives none (the manifest
    /// itself, signatures, files of no release).
    qint64 smallFileBytes = 64 * 1024;

    /// Base address + file name.
    QUrl fileUrl(const QString &fileName) const;
    /// The deadline of the whole download of a file of `size` bytes.
    int deadlineMs(qint64 size) const;
};

/// "http://" + host + "/download/windows/".
QUrl siteBase(const QString &host);

/// The site of the build: VTL_UPDATE_HOST and VTL_UPDATE_PUBLIC_KEY.
UpdateSite defaultSite();

} // namespace installer
