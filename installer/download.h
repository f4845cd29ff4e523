#pragma once
#include "installer/manifest.h"
#include "installer/updatesite.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace installer {

/// The signature of a site file is served beside it as file name + ".sig": the 64 bytes
/// of a detached Ed25519 signature of the whole file.
QString signatureName(const QString &fileName);

/// What came of fetching one file of the site.
struct Fetched
{
    enum class Outcome {
        Verified,    ///< the file and a signature that verifies with the site's key
        Unavailable, ///< no whole answer in time, or a status outside 100 to 299 for the file
        Refused,     ///< unsigned, wrongly signed, longer than the file can be, or not the file the release's manifest names
    };
    Outcome outcome = Outcome::Unavailable;
    QByteArray bytes;  ///< the file, when verified
    QString reason;    ///< why not, for the user
    int status = 0;    ///< the site's status for the file; 0 when no whole answer came
};

/// One GET for the file and one for its signature, each within the deadline of a small
/// file; the bytes are only handed out verified. Redirects are not followed.
Fetched fetchVerified(const UpdateSite &site, const QString &fileName);

/// A file of the release: verified like fetchVerified(), given the time its size in the
/// manifest takes, and handed out only when it is the very file the manifest names. A
/// file that the manifest does not name is no part of the release: it is not requested
/// and counts as unavailable.
Fetched fetchReleased(const UpdateSite &site, const Manifest &manifest, const QString &fileName);

/// Fetches a file of the release (fetchReleased) and writes it as `target` (only once it
/// is whole: see writeWhole) with the given permissions. A file that is unavailable or
/// refused writes nothing and leaves an installed target as it was. A target that cannot
/// be written throws std::runtime_error.
Fetched downloadfile(const UpdateSite &site, const Manifest &manifest, const QString &fileName,
                     const QString &target, QFileDevice::Permissions permissions);

} // namespace installer
