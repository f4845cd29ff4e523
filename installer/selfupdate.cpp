#include "installer/selfupdate.h"

#include "common/commandline.h"
#include "common/process.h"
#include "installer/download.h"
#include "installer/localfiles.h"
#include "installer/sitefiles.h"
#include "installer/sitemanifest.h"
#include "installer/versions.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace installer {

QString installerUpdateCopy(const QString &ownFolder)
{
    return QDir(ownFolder).filePath(updateCopyFile(installerProgram));
}

bool updinstaller(const UpdateSite &site, const QString &ownFolder, const QString &ownVersion,
                  const QString &exitValue)
{
    const QString copy = installerUpdateCopy(ownFolder);
    removeQuietly(copy);
    try {
        const Fetched versionText = fetchVerified(site, installerVersionFile());
        if (versionText.outcome != Fetched::Outcome::Verified)
            return false;
        const QString firstLine = QString::fromUtf8(versionText.bytes).section('\n', 0, 0).remove('\r');
        if (versionNumber(firstLine, installerVersionFile()) <= versionNumber(ownVersion, installerProgram))
            return false;
        // The newest installer must be the release's: a release not older than the one
        // accepted here, whose version list and installer are the files its manifest names.
        const SiteManifest release = fetchManifest(site);
        if (!release.manifest)
            return false;
        const ReleasedFile *versionList = release.manifest->find(installerVersionFile());
        if (!versionList || mismatch(*versionList, versionText.bytes))
            return false;
        const Fetched newest = downloadfile(site, *release.manifest, vtl::executableName(installerProgram), copy,
                                            programPermissions);
        if (newest.outcome != Fetched::Outcome::Verified)
            return false;
        // Started by its full name: the copy just verified, not a file of that name
        // that the current folder might hold.
        vtl::startDetached(copy, {QStringLiteral("-x"), exitValue});
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void replaceInstaller(const QString &ownFolder, int tries, int pauseMs)
{
    const QString copy = installerUpdateCopy(ownFolder);
    if (!QFileInfo::exists(copy))
        return;
    const QString installer = QDir(ownFolder).filePath(vtl::executableName(installerProgram));
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (streamcopyfile(copy, installer))
            return;
        QThread::msleep(pauseMs);
    }
}

} // namespace installer
