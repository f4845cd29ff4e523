#include "installer/instalation.h"

#include "common/commandline.h"
#include "common/inifile.h"
#include "installer/download.h"
#include "installer/localfiles.h"
#include "installer/sitefiles.h"
#include "installer/versions.h"

#include <QFileInfo>

namespace installer {

namespace {

const QString versionSection = QStringLiteral("VERSION");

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
    Run(const UpdateSite &site, UpdateProgress &progress)
        : site(site)
        , progress(progress)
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
        const Fetched fetched = downloadfile(site, fileName, target, permissions);
        if (fetched.outcome == Fetched::Outcome::Refused)
            report.refused.append(fetched.reason);
        return fetched.outcome == Fetched::Outcome::Verified;
    }

    void fetchTool(const QString &fileName, QFileDevice::Permissions permissions)
    {
        if (fetch(fileName, permissions))
            report.installed.append(fileName);
    }

    void updateProgram(const QString &name, const vtl::IniFile &siteList, const vtl::IniFile &installedList)
    {
        if (!plainFileName(name))
            return;
        const QString executable = vtl::executableName(name);
        const QString siteVersion = siteList.read(versionSection, name, QStringLiteral("0"));
        const double newVersion = versionNumber(siteVersion, name + " in " + moduleListFile());
        const double installedVersion =
            versionNumber(installedList.read(versionSection, name, QStringLiteral("0")),
                          name + " in " + installedVersionsFile());
        if (exists(executable) && !(installedVersion < newVersion && newVersion > 0))
            return;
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

    InstallReport report;

private:
    const UpdateSite &site;
    UpdateProgress &progress;
};

} // namespace

InstallReport instalation(const UpdateSite &site, UpdateProgress &progress)
{
    Run run(site, progress);
    const QString listFile = moduleListFile();
    removeQuietly(listFile);
    progress.fetching(listFile);
    const Fetched list = downloadfile(site, listFile, listFile, dataPermissions);
    if (list.outcome != Fetched::Outcome::Verified) {
        run.report.listFailure = list.reason;
        return run.report;
    }
    const vtl::IniFile siteList(listFile);
    const vtl::IniFile installedList(installedVersionsFile());
    // Split at every ";" and only there: entries are taken as written.
    const QStringList names = siteList.read(versionSection, QStringLiteral("moduls")).split(';');
    progress.setRange(int(names.size()) + 1);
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

    for (int i = 0; i < names.size(); ++i) {
        if (!progress.betweenPrograms())
            break;
        run.updateProgram(names[i], siteList, installedList);
        progress.setPosition(i + 2);
    }
    // uupdate.ini records only what was put in place: a run that put nothing in place
    // leaves it as it was, so programs it could not fetch are fetched by the next run.
    removeQuietly(listFile);
    return run.report;
}

} // namespace installer
