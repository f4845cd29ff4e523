#pragma once
#include "installer/updatesite.h"

#include <QString>

namespace installer {

/// The installer's update copy in its own folder: "Vantorel_installer_upd".
QString installerUpdateCopy(const QString &ownFolder);

/// The self-update check of the installer running under its normal name: deletes an old
/// update copy; when the first line of the site's version_vtl.html is a number above
/// `ownVersion`, downloads the newest installer, verified against its signature and the
/// release's manifest, as the update copy and starts it with "-x" and the own -x value, so
/// that it runs in the same mode. True when the copy was started and this installer must
/// end; every failure (no answer, no number, a refused file or manifest, a failed start)
/// gives false.
bool updinstaller(const UpdateSite &site, const QString &ownFolder, const QString &ownVersion,
                  const QString &exitValue);

/// The update copy's first work: copies the update copy over "Vantorel_installer" in the
/// same folder, trying again `tries` times `pauseMs` apart while the installer that
/// started it still holds its file. Nothing happens without an update copy; a copy that
/// never succeeds is given up silently.
void replaceInstaller(const QString &ownFolder, int tries, int pauseMs);

} // namespace installer
