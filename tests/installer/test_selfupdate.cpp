/*
 * Tests the installer's update of itself. Started under its normal name, it reads the signed
 * version_vtl.html. When that names a newer installer than its own and the manifest vouches for
 * the files, it fetches Vantorel_installer into Vantorel_installer_upd, starts that copy with the
 * same -x mode and ends. In each listed case that offers no acceptable newer installer, it deletes
 * any old copy and goes on to the usual update without a word. Started as the copy, it replaces
 * Vantorel_installer with itself and updates without checking again. The last tests run the built
 * installer as a process of its own in the program folder.
 */
#include "tests/installer/installerfixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>

namespace installer::test {
namespace {

// The own version of the test binary is the build's default, 20.12.18.0.
constexpr char ownVersion[] = "201218.0";

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A path that cannot be opened gives empty bytes rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SelfUpdate : public InstallerTest
{
protected:
    void putNewerInstaller()
    {
        // 201219.0 is above the test binary's own 201218.0.
        site.putInstallerVersion("201219.0");
        site.put("Vantorel_installer", "newer installer");
    }
};

TEST_F(SelfUpdate, ANewerInstallerIsFetchedVerifiedAndStartedInTheSameModeAndThisOneEnds)
{
    // Runs once with -x 1 and once interactive. Both must hand over to the copy.
    for (const QStringList &arguments : {QStringList{"-x", "1"}, QStringList{}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        putNewerInstaller();
        auto window = open(arguments);
        EXPECT_TRUE(window->hasEnded());
        EXPECT_FALSE(window->Timer1.isActive()) << "its own update does not run";
        // The copy gets -x with the same value, empty for the interactive run, so it starts in the
        // same mode.
        EXPECT_EQ(processes->commandLines().last(),
                  folder.filePath("Vantorel_installer_upd") + (arguments.isEmpty() ? " -x " : " -x 1"));
        EXPECT_EQ(folder.read("Vantorel_installer_upd"), "newer installer");
        EXPECT_TRUE(QFileInfo(folder.filePath("Vantorel_installer_upd")).isExecutable());
        // Not even the interactive run shows a box: the hand-over asks nothing.
        EXPECT_TRUE(messages.messages.isEmpty());
    }
}

struct NoSelfUpdateCase
{
    const char *name;
    // Spoils the site or the folder after a newer installer has been put on the site.
    std::function<void(SiteFolder &, const ProgramFolder &)> prepare;
};

class NoSelfUpdate : public SelfUpdate, public ::testing::WithParamInterface<NoSelfUpdateCase>
{
};

TEST_P(NoSelfUpdate, TheInstallerGoesOnAsIfThereWereNoNewerOne)
{
    site.putInstallerVersion("201219.0");
    site.put("Vantorel_installer", "newer installer");
    GetParam().prepare(site, folder);
    // An old copy from an earlier run must be deleted, whatever the check finds.
    folder.write("Vantorel_installer_upd", "old update copy");

    auto window = open();
    EXPECT_FALSE(window->hasEnded());
    // The timer still runs, so the usual update follows.
    EXPECT_TRUE(window->Timer1.isActive());
    EXPECT_EQ(processes->commandLines(), QStringList{});
    EXPECT_FALSE(folder.exists("Vantorel_installer_upd")) << "an old update copy is deleted, a refused one not written";
    EXPECT_TRUE(messages.messages.isEmpty()) << "the check never reports anything";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoSelfUpdate,
    ::testing::Values(
        NoSelfUpdateCase{"sameVersion", [](SiteFolder &s, auto &) { s.putInstallerVersion(ownVersion); }},
        NoSelfUpdateCase{"olderVersion", [](SiteFolder &s, auto &) { s.putInstallerVersion("201031.0"); }},
        NoSelfUpdateCase{"versionNoNumber", [](SiteFolder &s, auto &) { s.putInstallerVersion("soon"); }},
        NoSelfUpdateCase{"versionMissing", [](SiteFolder &s, auto &) { QFile::remove(s.path("version_vtl.html")); }},
        NoSelfUpdateCase{"versionUnsigned", [](SiteFolder &s, auto &) { s.putUnsigned("version_vtl.html", "999999.0\n"); }},
        NoSelfUpdateCase{"versionOfAnotherRelease",
                         [](SiteFolder &s, auto &) { s.putOfAnotherRelease("version_vtl.html", "999999.0\n"); }},
        NoSelfUpdateCase{"installerTampered", [](SiteFolder &s, auto &) { s.tamper("Vantorel_installer", "evil"); }},
        NoSelfUpdateCase{"installerMissing", [](SiteFolder &s, auto &) { QFile::remove(s.path("Vantorel_installer")); }},
        NoSelfUpdateCase{"installerOfAnotherProgram",
                         [](SiteFolder &s, auto &) {
                             // A genuine, signed Vantorel of the newer version, served in the
                             // installer's place. Its signature holds, but the manifest names
                             // other bytes for Vantorel_installer.
                             s.putProgram("Vantorel", "201219.0");
                             s.serveAs("Vantorel_installer", "Vantorel");
                         }},
        NoSelfUpdateCase{"noManifest", [](SiteFolder &s, auto &) { s.removeManifest(); }},
        NoSelfUpdateCase{"olderReleaseThanAccepted",
                         [](SiteFolder &, const ProgramFolder &f) {
                             // The folder records release 2 as already accepted, so a site of an
                             // older release is refused, newer installer or not.
                             f.write("uupdate.ini", "[RELEASE]\nnumber=2\n", false);
                         }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SelfUpdate, UnderAnotherNameWithoutAnUpdateCopyNoCheckRunsAndTheUpdateRunsAsUsual)
{
    putNewerInstaller();
    putStandardSite();
    // Started under a third name with no _upd copy, it makes no request before the update and does
    // not put the installer in the folder.
    auto window = open({}, "installer");
    EXPECT_EQ(window->windowTitle(), "installer");
    EXPECT_EQ(server->requests(), QStringList{});
    messages.answer(vtl::Answer::Yes);
    window->Timer1Timer();
    EXPECT_EQ(folder.read("sales"), site.read("sales"));
    EXPECT_FALSE(folder.exists("Vantorel_installer"));
}

TEST_F(SelfUpdate, TheUpdateCopyReplacesTheInstallerAndThenUpdates)
{
    putStandardSite();
    folder.write("Vantorel_installer", "old installer", true);
    folder.write("Vantorel_installer_upd", "new installer", true);
    // Started as the copy, it first copies itself over Vantorel_installer and keeps it executable.
    auto window = open({"-x", "1"}, "Vantorel_installer_upd");
    EXPECT_EQ(window->windowTitle(), "Vantorel_installer_upd");
    EXPECT_EQ(folder.read("Vantorel_installer"), "new installer");
    EXPECT_TRUE(QFileInfo(folder.filePath("Vantorel_installer")).isExecutable());
    EXPECT_TRUE(folder.exists("Vantorel_installer_upd")) << "left until the next start under the normal name";
    EXPECT_EQ(server->requests(), QStringList{}) << "the copy runs no self-update check";
    // Only now does the usual update run.
    window->Timer1Timer();
    EXPECT_EQ(folder.read("sales"), site.read("sales"));
}

/// The installer as a process of its own in the program folder.
class InstallerProcess : public SelfUpdate
{
protected:
    // Copies the built installer under its normal name into the program folder.
    void placeInstaller(const QString &binary)
    {
        ASSERT_TRUE(QFile::copy(binary, folder.filePath("Vantorel_installer")));
    }

    /// Starts the installer of the folder with `arguments`; returns its exit code.
    int runInstaller(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variables point the process at the test server and its key. offscreen lets it run
        // without a display.
        environment.insert("VTL_TEST_UPDATE_BASE", base.toString());
        environment.insert("VTL_TEST_UPDATE_KEY", QString::fromLatin1(site.key.publicKey().toHex()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        // The program folder is the working directory, which is the folder the installer updates.
        process.setWorkingDirectory(folder.path());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(folder.filePath("Vantorel_installer"), arguments);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000)) << "the installer did not end by itself";
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    /// Waits for the end of an update that another process runs: the list is gone again
    /// and the installed versions are written.
    bool waitForUpdateEnd()
    {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            // The copy runs in a process of its own, so its end is seen only in the folder:
            // uupdate.ini written, the list removed again and printdock put in place.
            if (folder.exists("uupdate.ini") && !folder.exists("version_vtl.ini") && folder.exists("printdock"))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
};

TEST_F(InstallerProcess, SilentModeUpdatesAsksNothingAndEnds)
{
    putStandardSite();
    site.putInstallerVersion(ownVersion);
    placeInstaller(VTL_INSTALLER_UNDER_TEST);
    EXPECT_EQ(runInstaller({"-x", "1"}), 0);
    for (const QString name : {"Vantorel", "sales", "printdock", "mysql", "mysqldump", "libmariadb.so.3"})
        EXPECT_EQ(folder.read(name), site.read(name)) << name.toStdString();
    EXPECT_EQ(recorded("printdock"), "201218.0");
    EXPECT_FALSE(folder.exists("version_vtl.ini"));
}

TEST_F(InstallerProcess, AnUnreachableSiteEndsASilentRunWithoutChanges)
{
    base = QUrl(QString("http://127.0.0.1:%1/download/windows/").arg(closedPort()));
    placeInstaller(VTL_INSTALLER_UNDER_TEST);
    // Exits with 0 even though nothing could be fetched, and leaves nothing but the installer in
    // the folder.
    EXPECT_EQ(runInstaller({"-x", "1"}), 0);
    EXPECT_EQ(folder.files(), QStringList{"Vantorel_installer"});
}

TEST_F(InstallerProcess, TheSelfUpdateReplacesTheInstallerAndThenUpdates)
{
    putStandardSite();
    site.putInstallerVersion("201219.0");
    // The site offers a second build of the installer as the newer one, so the copy that runs is
    // real code too.
    site.put("Vantorel_installer", fileBytes(VTL_INSTALLER_UNDER_TEST_NEXT));
    placeInstaller(VTL_INSTALLER_UNDER_TEST);

    EXPECT_EQ(runInstaller({"-x", "1"}), 0) << "the first installer ends once it started its copy";
    ASSERT_TRUE(waitForUpdateEnd()) << server->requests().join('\n').toStdString();
    EXPECT_EQ(folder.read("Vantorel_installer"), site.read("Vantorel_installer"));
    EXPECT_TRUE(QFileInfo(folder.filePath("Vantorel_installer")).isExecutable());
    EXPECT_EQ(folder.read("sales"), site.read("sales"));
    const QStringList requests = server->requests();
    // The self-update fetches in this order: the version list, the manifest, then the installer,
    // each followed by its signature.
    EXPECT_EQ(requests.mid(0, 6), QStringList({"200 version_vtl.html", "200 version_vtl.html.sig",
                                               "200 version_vtl.manifest", "200 version_vtl.manifest.sig",
                                               "200 Vantorel_installer", "200 Vantorel_installer.sig"}));
    EXPECT_EQ(requests.filter("version_vtl.html").size(), 2) << "the copy checks no further";

    // The next start under the normal name is the new installer, already the newest.
    EXPECT_EQ(runInstaller({"-x", "1"}), 0);
    // The new installer, started under the normal name and already the newest, deletes the
    // left-over copy.
    EXPECT_FALSE(folder.exists("Vantorel_installer_upd"));
    // The filter matches both Vantorel_installer and its .sig, so 2 means the installer was
    // fetched exactly once across all runs.
    EXPECT_EQ(server->requests().filter("200 Vantorel_installer").size(), 2) << "fetched once (and its signature)";
}

} // namespace
} // namespace installer::test
