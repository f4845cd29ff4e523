#pragma once
#include "installer/updatesite.h"

#include <QString>
#include <QStringList>

namespace installer {

/// What the update procedure shows while it runs.
class UpdateProgress
{
public:
    virtual ~UpdateProgress() = default;
    virtual void setRange(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    /// A file is about to be downloaded.
    virtual void fetching(const QString &fileName) = 0;
    /// Before each program: the window processes its pending messages; false when the
    /// user ended the installer meanwhile, which stops the procedure there.
    virtual bool betweenPrograms() = 0;
};

/// What a run of the update procedure did.
struct InstallReport
{
    QString listFailure;      ///< why the site's list could not be had; empty when it was
    bool listRefused = false; ///< the site answered, but its list or manifest is not the maker's current release
    QStringList installed;    ///< files put in place
    QStringList refused;      ///< why each refused file was refused (unsigned, wrongly signed, not the release's)
    QStringList notPutInPlace; ///< verified programs whose copy over the installed file failed
};

/// The update procedure in the current folder: the manifest of the site's release (refused
/// when it is older than the release last accepted here) and the site's list, then the
/// client library and the database tools when missing, every listed program and every data
/// file of the release that is missing or whose version on the site is newer than the one
/// recorded in uupdate.ini; each file put in place has its version recorded at once. Files
/// that are unavailable are skipped, files that fail verification against their signature
/// and the manifest are refused; neither replaces an installed file.
/// Throws std::runtime_error (a version that is no number, a file that cannot be written):
/// the procedure stops there, and what was put in place stays recorded.
InstallReport instalation(const UpdateSite &site, UpdateProgress &progress);

} // namespace installer
