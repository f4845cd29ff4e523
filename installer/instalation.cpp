#include "installer/instalation.h"

#include "common/commandline.h"
#include "common/inifile.h"
#include "installer/download.h"
#include "installer/localfiles.h"
#include "installer/sitefiles.h"
#include "installer/sitemanifest.h"
#include "installer/versions.h"

#include <QFileInfo>

namespace installer {

namespace {

const QString versionSection = QStringLiteral("VERSION");
const QString dataKind = QStringLiteral("data");

bool exists(const QString &fileName)
{
    return QFileInfo::exists(fileName);
}

// A name of the list becomes a file of the current folder: only a plain file name may.
// An empty entry (a list ending in ";") names no file at all here, where programs carry
// no suffix.
bool plainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains('/') &&
           !name.contains('\\');
}

class Run
{
public:
    Run(const UpdateSite &site, const Manifest &manifest, UpdateProgress &progress)
        : site(site)
        , manifest(manifest)
        , progress(progress)
        , installedList(installedVersionsFile())
    {
    }

    // Fetches a file under its own name; false when it was not put in place.
    bool fetch(const QString &fileName, QFileDevice::Permissions permissions)
    {
        return fetch(fileName, fileName, permissions);
    }

    bool fetch(const QString &fileName, const QString &target, QFileDevice::Permissions permissions)
    {
        progress.fetching(fileName);
        const Fetched fetched = downloadfile(site, manifest, fileName, target, permissions);
        if (fetched.outcome == Fetched::Outcome::Refused)
            report.refused.append(fetched.reason);
        return fetched.outcome == Fetched::Outcome::Verified;
    }

    void fetchTool(const QString &fileName, QFileDevice::Permissions permissions)
    {
        if (fetch(fileName, permissions))
            report.installed.append(fileName);
    }

    void updateProgram(const QString &name, const vtl::IniFile &siteList)
    {
        if (!plainFileName(name))
            return;
        const QString executable = vtl::executableName(name);
        const QString siteVersion = siteList.read(versionSection, name, QStringLiteral("0"));
        if (!wanted(executable, name, siteVersion, name + " in " + moduleListFile()))
            return;
        // The version recorded is the list's, so the file must be the manifest's of that version.
        const ReleasedFile *released = manifest.find(executable);
        if (released && versionNumber(released->version, executable + " in " + manifestFile()) !=
                            versionNumber(siteVersion, name + " in " + moduleListFile())) {
            report.refused.append(QStringLiteral("%1: the list gives version %2, the release's manifest %3.")
                                      .arg(executable, siteVersion, released->version));
            return;
        }
        const QString copy = updateCopyFile(name);
        if (fetch(executable, copy, programPermissions)) {
            if (streamcopyfile(copy, executable)) {
                installedList.write(versionSection, name, siteVersion);
                report.installed.append(executable);
            } else {
                report.notPutInPlace.append(executable);
            }
        }
        removeQuietly(copy);
    }

    // A file that programs read from their folder is kept by the rule of the programs,
    // with its version from the manifest; it is written in place at once, being no
    // program that could be running.
    void updateDataFile(const QString &name)
    {
        if (!plainFileName(name))
            return;
        const QString siteVersion = manifest.find(name)->version;
        if (!wanted(name, name, siteVersion, name + " in " + manifestFile()))
            return;
        if (fetch(name, dataPermissions)) {
            installedList.write(versionSection, name, siteVersion);
            report.installed.append(name);
        }
    }

    InstallReport report;

private:
    // A file is fetched when it is missing, or when the site's version is above 0 and
    // above the one recorded under `key`.
    bool wanted(const QString &file, const QString &key, const QString &siteVersion, const QString &origin) const
    {
        const double newVersion = versionNumber(siteVersion, origin);
        const double installedVersion = versionNumber(installedList.read(versionSection, key, QStringLiteral("0")),
                                                      key + " in " + installedVersionsFile());
        return !exists(file) || (installedVersion < newVersion && newVersion > 0);
    }

    const UpdateSite &site;
    const Manifest &manifest;
    UpdateProgress &progress;
    const vtl::IniFile installedList;
};

} // namespace

InstallReport instalation(const UpdateSite &site, UpdateProgress &progress)
{
    InstallReport failed;
    const QString listFile = moduleListFile();
    removeQuietly(listFile);
    progress.fetching(manifestFile());
    const SiteManifest release = fetchManifest(site);
    if (!release.manifest) {
        failed.listFailure = release.reason;
        failed.listRefused = release.refused;
        return failed;
    }
    const Manifest &manifest = *release.manifest;
    // The list must be the release's own, so that its versions are those of the files.
    progress.fetching(listFile);
    const Fetched list = downloadfile(site, manifest, listFile, listFile, dataPermissions);
    if (list.outcome != Fetched::Outcome::Verified) {
        failed.listFailure = list.reason;
        // A manifest that does not name the list does not vouch for it.
        failed.listRefused = list.outcome == Fetched::Outcome::Refused || !manifest.find(listFile);
        return failed;
    }
    acceptRelease(manifest.release());
    Run run(site, manifest, progress);
    const vtl::IniFile siteList(listFile);
    // Split at every ";" and only there: entries are taken as written.
    const QStringList names = siteList.read(versionSection, QStringLiteral("moduls")).split(';');
    const QStringList dataFiles = manifest.names(dataKind);
    progress.setRange(int(names.size() + dataFiles.size()) + 1);
    progress.setPosition(1);

    if (!exists(clientLibraryFile()))
        run.fetchTool(clientLibraryFile(), dataPermissions);
    progress.setPosition(2);
    // The test is for the server program, which a program folder does not hold, so the
    // client is fetched on every run.
    if (!exists(vtl::executableName(serverProgram)))
        run.fetchTool(vtl::executableName(clientProgram), programPermissions);
    if (!exists(vtl::executableName(dumpProgram)))
        run.fetchTool(vtl::executableName(dumpProgram), programPermissions);
    progress.setPosition(3);

    bool going = true;
    for (int i = 0; going && i < names.size(); ++i) {
        going = progress.betweenPrograms();
        if (going) {
            run.updateProgram(names[i], siteList);
            progress.setPosition(i + 2);
        }
    }
    for (int i = 0; going && i < dataFiles.size(); ++i) {
        going = progress.betweenPrograms();
        if (going) {
            run.updateDataFile(dataFiles[i]);
            progress.setPosition(int(names.size()) + i + 2);
        }
    }
    // uupdate.ini records only what was put in place: a run that put nothing in place
    // leaves its versions as they were, so programs it could not fetch are fetched by the next run.
    removeQuietly(listFile);
    return run.report;
}

} // namespace installer
