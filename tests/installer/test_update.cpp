/*
 * Tests the update run of TMainForm against a test site. The tests cover which programs, tools and
 * data files it fetches and records in uupdate.ini, what it refuses and how it says so, and how it
 * confirms, runs silently, stops on errors and ends. A run fetches the signed list and manifest,
 * then each listed name in order: a verified file is written as <name>_upd and then put in place,
 * and versions are recorded for what was put in place. Helpers from InstallerTest build the site
 * and the folder, open or install the window, answer its boxes and list the server's requests.
 */
#include "tests/installer/installerfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>

#include <functional>

namespace installer::test {
namespace {

using vtl::Message;

// Checks the others' execute bit, so a file counts as executable only when everyone may run it.
bool executable(const QString &path)
{
    return QFileInfo(path).permissions().testFlag(QFileDevice::ExeOther);
}

class UpdateTest : public InstallerTest
{
};

TEST_F(UpdateTest, FirstRunInAnEmptyFolderFetchesEverythingAndRecordsEachProgram)
{
    putStandardSite();
    auto window = install();

    // files() lists plain files in byte order, so Vantorel sorts before the lower-case names.
    EXPECT_EQ(folder.files(), QStringList({"Vantorel", "libmariadb.so.3", "mysql", "mysqldump", "printdock", "sales",
                                           "uupdate.ini"}))
        << "the list and every update copy are gone, nothing else is left";
    for (const QString name : {"Vantorel", "sales", "printdock", "mysql", "mysqldump"}) {
        EXPECT_EQ(folder.read(name), site.read(name)) << name.toStdString();
        EXPECT_TRUE(executable(folder.filePath(name))) << name.toStdString();
        // The tools are put in place but not recorded, so their recorded version reads (none).
        EXPECT_EQ(recorded(name), name.startsWith("mysql") ? "(none)" : "201218.0") << name.toStdString();
    }
    EXPECT_EQ(folder.read("libmariadb.so.3"), "client library");
    // The library arrives without the execute bit.
    EXPECT_FALSE(executable(folder.filePath("libmariadb.so.3")));
    EXPECT_EQ(window->ProgressBar1->maximum(), 4);
    EXPECT_EQ(window->ProgressBar1->value(), 4);
    EXPECT_TRUE(window->start->isEnabled());
    // The tools are put in place first, then the programs in the list's order.
    EXPECT_TRUE(window->status->toPlainText().startsWith("The update is finished.\nPut in place: libmariadb.so.3, mysql, "
                                                  "mysqldump, Vantorel, sales, printdock"))
        << window->status->toPlainText().toStdString();
    EXPECT_TRUE(messages.errors().isEmpty());
}

struct VersionCase
{
    const char *name;
    bool installedFile;
    const char *recordedVersion; ///< nullptr: not in uupdate.ini
    const char *siteVersion;     ///< nullptr: no key in the site's list
    bool fetched;
};

class VersionRule : public UpdateTest, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(VersionRule, FetchesOnlyAMissingOrNewerProgram)
{
    const VersionCase c = GetParam();
    QMap<QString, QString> versions;
    // Without a site version, the list carries no key for sales at all.
    if (c.siteVersion)
        versions.insert("sales", c.siteVersion);
    site.putList("sales", versions);
    site.putProgram("sales", "new");
    if (c.installedFile)
        folder.write("sales", "installed");
    // The recorded version goes into uupdate.ini under [VERSION], where the installer keeps it.
    if (c.recordedVersion)
        folder.write("uupdate.ini", QByteArray("[VERSION]\nsales=") + c.recordedVersion + "\n", false);

    install();

    EXPECT_EQ(updateRequests().contains("200 sales"), c.fetched);
    EXPECT_EQ(folder.read("sales"), c.fetched ? programBytes("sales", "new") : QByteArray("installed"));
    // A fetched file records the site's version, or 0 when the list had none. A kept file keeps
    // its recorded version or stays unrecorded.
    const QString expected = c.fetched ? QString(c.siteVersion ? c.siteVersion : "0")
                                       : QString(c.recordedVersion ? c.recordedVersion : "(none)");
    EXPECT_EQ(recorded("sales"), expected);
    EXPECT_TRUE(messages.errors().isEmpty());
}

// In these cases, an unrecorded version and a missing site key both count as 0, and a file is
// fetched when it is missing or the site's number is higher. siteZeroPresent compares 0 with 0 and
// keeps the file. comparedAsNumbers fetches because 100000 exceeds 99999.9, although as text
// 99999.9 sorts after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionRule,
    ::testing::Values(VersionCase{"missing", false, nullptr, "201218.0", true},
                      VersionCase{"newer", true, "201031.0", "201218.0", true},
                      VersionCase{"presentNotRecorded", true, nullptr, "201218.0", true},
                      VersionCase{"equal", true, "201218.0", "201218.0", false},
                      VersionCase{"lowerOnSite", true, "201218.0", "201031.0", false},
                      VersionCase{"noSiteKeyButMissing", false, nullptr, nullptr, true},
                      VersionCase{"noSiteKeyPresent", true, "201031.0", nullptr, false},
                      VersionCase{"siteZeroPresent", true, nullptr, "0", false},
                      VersionCase{"comparedAsNumbers", true, "99999.9", "100000", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UpdateTest, AProgramMissingOnTheSiteIsSkippedAndTheOthersProceed)
{
    putStandardSite();
    QFile::remove(site.path("sales"));
    auto window = install();

    // The site answers 404 for sales. The run skips it without a box and without recording it.
    EXPECT_TRUE(updateRequests().contains("404 sales"));
    EXPECT_FALSE(folder.exists("sales"));
    EXPECT_EQ(recorded("sales"), "(none)");
    EXPECT_EQ(folder.read("printdock"), site.read("printdock"));
    EXPECT_EQ(recorded("printdock"), "201218.0");
    // The one message is the confirmation that install() answers.
    EXPECT_TRUE(messages.messages.size() == 1) << "only the confirmation";
}

// The client is fetched on every run, because the check looks for the server program;
// the library and the dump tool only when they are missing.
TEST_F(UpdateTest, ToolsAreFetchedAsTheFolderAsks)
{
    putStandardSite();
    folder.write("libmariadb.so.3", "mine", false);
    folder.write("mysqldump", "mine");
    folder.write("mysql", "old client");
    install();
    EXPECT_EQ(folder.read("libmariadb.so.3"), "mine");
    EXPECT_EQ(folder.read("mysqldump"), "mine");
    EXPECT_EQ(folder.read("mysql"), site.read("mysql"));

    // Once a server program stands in the folder, the client is no longer fetched.
    folder.write("mysqld", "server");
    folder.write("mysql", "old client");
    install();
    EXPECT_EQ(folder.read("mysql"), "old client");
}

// Whole is served normally. Cut and Trickled are set up with serve() in the test below.
enum class Transit { Whole, Cut, Trickled };

struct RefusedCase
{
    const char *name;
    const char *file;
    std::function<void(SiteFolder &, const QString &file)> spoil;
    Transit transit;
    bool reported; ///< shown as refused (a file that does not arrive whole in time is merely unavailable)
};

class RefusedFile : public UpdateTest, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedFile, ReplacesNothingRecordsNothingAndLeavesNoFileBehind)
{
    const RefusedCase c = GetParam();
    putStandardSite();
    c.spoil(site, c.file);
    // A file named in serve's first list is broken off in transit.
    if (c.transit == Transit::Cut)
        serve({c.file});
    if (c.transit == Transit::Trickled) {
        // The file would come whole after some seconds; the deadline ends it long before.
        serve({}, {c.file});
        // A deadlineBaseMs of 1000 shortens the download deadline, so the trickled file runs out
        // of time within the test.
        deadlineBaseMs = 1000;
    }
    folder.write("sales", "installed sales");
    folder.write("mysql", "installed client");
    // sales is recorded at an older version, so the run tries to fetch it.
    folder.write("uupdate.ini", "[VERSION]\nsales=201031.0\n", false);

    auto window = install();

    // Only the spoiled file keeps its installed bytes. Whichever of sales and mysql is not spoiled
    // is replaced from the site.
    EXPECT_EQ(folder.read("sales"), c.file == QString("sales") ? "installed sales" : site.read("sales"));
    EXPECT_EQ(folder.read("mysql"), c.file == QString("mysql") ? "installed client" : site.read("mysql"));
    // A refused sales keeps its older recorded version, so the next run tries it again.
    EXPECT_EQ(recorded("sales"), c.file == QString("sales") ? "201031.0" : "201218.0");
    EXPECT_EQ(folder.read("printdock"), site.read("printdock")) << "the other programs proceed";
    EXPECT_EQ(folder.files(), QStringList({"Vantorel", "libmariadb.so.3", "mysql", "mysqldump", "printdock", "sales",
                                           "uupdate.ini"}))
        << "no update copy or partial file is left";
    const QString status = window->status->toPlainText();
    EXPECT_EQ(status.contains("Refused"), c.reported) << status.toStdString();
    if (c.reported) {
        // The reason names the file, either as "sales:" before the reason or in the "is not
        // signed" message.
        EXPECT_TRUE(status.contains(QString(c.file) + ":") || status.contains(QString(c.file) + " is not signed"))
            << "names the file: " << status.toStdString();
    }
    EXPECT_EQ(messages.messages.size(), 1) << "only the confirmation";
}

// Appends bytes under the old signature, so the size, the digest and the signature all disagree.
const auto tampered = [](SiteFolder &s, const QString &file) { s.tamper(file, s.read(file) + "evil"); };
// Keeps the first 10 bytes under the old signature.
const auto truncated = [](SiteFolder &s, const QString &file) { s.tamper(file, s.read(file).left(10)); };
// Serves the same bytes with no signature.
const auto unsigned_ = [](SiteFolder &s, const QString &file) { s.putUnsigned(file, s.read(file)); };
// A valid signature, but by a fresh key that the installer does not expect.
const auto otherKey = [](SiteFolder &s, const QString &file) { s.putSignature(file, SigningKey().sign(s.read(file))); };
// Text in place of the signature that cannot be one at all.
const auto garbage = [](SiteFolder &s, const QString &file) { s.putSignature(file, "not a signature"); };
// The maker's own main program, with its own signature, under another name.
const auto substituted = [](SiteFolder &s, const QString &file) { s.serveAs(file, "Vantorel"); };
// The maker's file of an older release, with its own signature, for the newer version.
const auto older = [](SiteFolder &s, const QString &file) { s.putOfAnotherRelease(file, programBytes(file, "201031.0")); };
// Leaves the file alone, for cases that fail only in transit.
const auto untouched = [](SiteFolder &, const QString &) {};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFile,
                         ::testing::Values(RefusedCase{"tampered", "sales", tampered, Transit::Whole, true},
                                           RefusedCase{"truncated", "sales", truncated, Transit::Whole, true},
                                           RefusedCase{"unsigned", "sales", unsigned_, Transit::Whole, true},
                                           RefusedCase{"signedWithAnotherKey", "sales", otherKey, Transit::Whole, true},
                                           RefusedCase{"signatureNotOne", "sales", garbage, Transit::Whole, true},
                                           RefusedCase{"anotherProgramsFile", "sales", substituted, Transit::Whole, true},
                                           RefusedCase{"olderReleasesFile", "sales", older, Transit::Whole, true},
                                           RefusedCase{"olderReleasesTool", "mysql", older, Transit::Whole, true},
                                           RefusedCase{"brokenOffInTransit", "sales", untouched, Transit::Cut, false},
                                           RefusedCase{"trickledPastItsDeadline", "sales", untouched, Transit::Trickled,
                                                       false},
                                           RefusedCase{"tamperedTool", "mysql", tampered, Transit::Whole, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The ways the list or the manifest can be unavailable, each set up in the switch below.
enum class ListFault { Unreachable, ListTampered, ListOfAnotherRelease, NoManifest, ManifestTampered, ManifestTrickled };

struct ListCase
{
    const char *name;
    ListFault fault;
    bool silent;
    const char *told; ///< the start of the window's status line
    const char *why;  ///< a part of the reason it gives
};

class ListUnavailable : public UpdateTest, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(ListUnavailable, ChangesNothingAndSaysWhyOnlyInTheWindow)
{
    const ListCase c = GetParam();
    putStandardSite();
    folder.write("sales", "installed sales");
    switch (c.fault) {
    case ListFault::Unreachable:
        // closedPort() gives a port with nothing listening, so every request is refused.
        base = QUrl(QString("http://127.0.0.1:%1/download/windows/").arg(closedPort()));
        break;
    case ListFault::ListTampered:
        tampered(site, "version_vtl.ini");
        break;
    case ListFault::ListOfAnotherRelease:
        // A genuine list of another release: signed, but not the one the current manifest names.
        site.putOfAnotherRelease("version_vtl.ini", "[VERSION]\nmoduls=sales\nsales=201219.0\n");
        break;
    case ListFault::NoManifest:
        site.removeManifest();
        break;
    case ListFault::ManifestTampered:
        tampered(site, "version_vtl.manifest");
        break;
    case ListFault::ManifestTrickled:
        // The manifest arrives slowly, and the shortened deadline ends it.
        serve({}, {"version_vtl.manifest"});
        deadlineBaseMs = 1000;
        break;
    }
    auto window = open(c.silent ? QStringList{"-x", "1"} : QStringList{});
    QSignalSpy ended(window.get(), &TMainForm::ended);
    if (!c.silent)
        messages.answer(vtl::Answer::Yes);
    window->Timer1Timer();

    // Not even uupdate.ini is written, so no release is recorded.
    EXPECT_EQ(folder.files(), QStringList({"sales"})) << "not even the release is recorded";
    EXPECT_EQ(folder.read("sales"), "installed sales");
    const QString status = window->status->toPlainText();
    EXPECT_TRUE(status.startsWith(c.told)) << status.toStdString();
    EXPECT_TRUE(status.contains(c.why)) << status.toStdString();
    EXPECT_EQ(messages.messages.size(), c.silent ? 0 : 1) << "no box beyond the confirmation";
    // Only a silent run ends by itself. An interactive run stays open with Start enabled.
    EXPECT_EQ(ended.size(), c.silent ? 1 : 0);
    EXPECT_EQ(window->start->isEnabled(), !c.silent);
}

// The status opening for a site that could not be fetched or did not answer in time.
const char unreachable[] = "The update site cannot be reached, so nothing was changed:\n";
const char refusedList[] =
    "The update site's list was refused, because it is not the maker's current release, so nothing was changed:\n";

// The trickled manifest is reported as unreachable, not as refused, because a file that does not
// arrive in time is merely unavailable.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListUnavailable,
    ::testing::Values(
        ListCase{"unreachable", ListFault::Unreachable, false, unreachable, "Connection refused"},
        ListCase{"unreachableSilent", ListFault::Unreachable, true, unreachable, "Connection refused"},
        // Tampered bytes longer than the manifest's size are stopped before their signature is read.
        ListCase{"listTampered", ListFault::ListTampered, false, refusedList, "version_vtl.ini: 127.0.0.1 sent more than the"},
        ListCase{"listTamperedSilent", ListFault::ListTampered, true, refusedList, "version_vtl.ini: 127.0.0.1 sent more"},
        ListCase{"listOfAnotherRelease", ListFault::ListOfAnotherRelease, false, refusedList,
                 "version_vtl.ini: not the file that this release names"},
        ListCase{"noManifest", ListFault::NoManifest, false, refusedList, "The site offers no manifest of its release"},
        ListCase{"manifestTampered", ListFault::ManifestTampered, false, refusedList,
                 "version_vtl.manifest: the signature does not match"},
        ListCase{"manifestTrickledPastItsDeadline", ListFault::ManifestTrickled, true, unreachable,
                 "did not send the whole answer within 5 seconds"}),
    [](const auto &info) { return std::string(info.param.name); });

// Each release raises its number; an installer that has seen one does not go back to an
// older, though every file of it is genuinely the maker's.
TEST_F(UpdateTest, AnOlderReleaseIsRefusedAfterANewerOne)
{
    site.setRelease(5);
    site.putList("sales", {{"sales", "201219.0"}});
    site.putProgram("sales", "201219.0");
    install();
    EXPECT_EQ(folder.read("sales"), programBytes("sales", "201219.0"));

    site.setRelease(4);
    site.putList("sales", {{"sales", "201220.0"}});
    site.putProgram("sales", "201220.0");
    // Saved to show that the refused run writes nothing to uupdate.ini.
    const QByteArray before = folder.read("uupdate.ini");
    auto window = install();
    EXPECT_EQ(folder.read("sales"), programBytes("sales", "201219.0"));
    EXPECT_EQ(folder.read("uupdate.ini"), before) << "nothing recorded";
    EXPECT_TRUE(window->status->toPlainText().startsWith(refusedList)) << window->status->toPlainText().toStdString();
    EXPECT_TRUE(window->status->toPlainText().contains("release 4 is older than release 5, which this folder has already "
                                                       "accepted"))
        << window->status->toPlainText().toStdString();

    // Release 6 is above the accepted 5, so the same list is taken and sales 201220.0 is
    // installed.
    site.setRelease(6);
    install();
    EXPECT_EQ(folder.read("sales"), programBytes("sales", "201220.0"));
    EXPECT_EQ(recorded("sales"), "201220.0");
}

// A file that programs read from their folder is named in the manifest with its version and
// kept like a program: fetched when missing or newer, recorded, refused when it is not the
// release's.
TEST_F(UpdateTest, ADataFileOfTheReleaseIsKeptLikeAProgram)
{
    putStandardSite();
    site.putData("Untitled.lrf", "blank template 1", "201218.0");
    auto window = install();
    EXPECT_EQ(folder.read("Untitled.lrf"), "blank template 1");
    // A data file is put in place without execute bits.
    EXPECT_FALSE(executable(folder.filePath("Untitled.lrf")));
    EXPECT_EQ(recorded("Untitled.lrf"), "201218.0");
    EXPECT_TRUE(window->status->toPlainText().contains("printdock, Untitled.lrf")) << window->status->toPlainText().toStdString();
    // The data file adds a step to the progress bar: 5 here, against 4 for the standard site
    // alone.
    EXPECT_EQ(window->ProgressBar1->maximum(), 5);
    EXPECT_EQ(window->ProgressBar1->value(), 5);

    // The folder's own copy, whose recorded version equals the site's, is not fetched again.
    folder.write("Untitled.lrf", "the administrator's own", false);
    install();
    EXPECT_EQ(folder.read("Untitled.lrf"), "the administrator's own") << "equal versions: kept";

    site.putData("Untitled.lrf", "blank template 2", "201219.0");
    // The site now offers version 201219.0 but serves signed bytes of another release, which the
    // manifest does not name.
    site.putOfAnotherRelease("Untitled.lrf", "blank template 1");
    window = install();
    EXPECT_EQ(folder.read("Untitled.lrf"), "the administrator's own");
    // The refusal keeps the old recorded version, so the next run fetches the file again.
    EXPECT_EQ(recorded("Untitled.lrf"), "201218.0");
    EXPECT_TRUE(window->status->toPlainText().contains("Untitled.lrf: not the file that this release names"))
        << window->status->toPlainText().toStdString();

    site.putData("Untitled.lrf", "blank template 2", "201219.0");
    install();
    EXPECT_EQ(folder.read("Untitled.lrf"), "blank template 2");
    EXPECT_EQ(recorded("Untitled.lrf"), "201219.0");
}

TEST_F(UpdateTest, AVersionThatIsNoNumberStopsTheUpdateWithItsMessageAndKeepsWhatWasDone)
{
    // sales carries a dotted version, which is no decimal number, between two valid ones.
    site.putList("Vantorel;sales;printdock", {{"Vantorel", "201218.0"}, {"sales", "20.12.18"}, {"printdock", "201218.0"}});
    for (const QString name : {"Vantorel", "sales", "printdock"})
        site.putProgram(name, "201218.0");
    auto window = install();

    // The error goes to a box with versionNumber's message and stops the run.
    EXPECT_EQ(messages.errors(), QStringList{"\"20.12.18\" is not a valid version number (sales in version_vtl.ini)."});
    EXPECT_EQ(folder.read("Vantorel"), site.read("Vantorel"));
    // Vantorel, ahead of sales in the list, was already put in place and recorded. printdock,
    // after it, was never reached.
    EXPECT_EQ(recorded("Vantorel"), "201218.0");
    EXPECT_FALSE(folder.exists("sales"));
    EXPECT_FALSE(folder.exists("printdock")) << "the update stopped at sales";
    EXPECT_TRUE(window->start->isEnabled()) << "what is in place can still be started";
    EXPECT_TRUE(window->status->toPlainText().startsWith("The update stopped: ")) << window->status->toPlainText().toStdString();
}

TEST_F(UpdateTest, InSilentModeAnErrorAsksNothingAndTheInstallerEnds)
{
    site.putList("sales", {{"sales", "new"}});
    // The version text "new" is no number, so the run ends in an error.
    site.putProgram("sales", "new");
    // --exit=1 selects silent mode as -x 1 does.
    auto window = open({"--exit=1"});
    QSignalSpy ended(window.get(), &TMainForm::ended);
    window->Timer1Timer();
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(ended.size(), 1);
}

TEST_F(UpdateTest, AFileThatCannotBeWrittenStopsTheUpdateWithItsMessage)
{
    putStandardSite();
    // A folder with content at sales_upd keeps the update copy of sales from being written.
    QDir(folder.path()).mkpath("sales_upd/blocked");
    install();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].startsWith("Cannot write sales_upd: "))
        << messages.errors()[0].toStdString();
    // Vantorel, ahead of sales, is already done and recorded. printdock, after it, is not fetched.
    EXPECT_EQ(recorded("Vantorel"), "201218.0");
    EXPECT_FALSE(folder.exists("printdock"));
}

// A link in the program folder is never written through: a program that is a link is not
// put in place (and named), an update copy that is one stops the update with its message;
// the file each link names keeps its bytes and its mode.
TEST_F(UpdateTest, LinksInTheProgramFolderAreNeverWrittenThrough)
{
    putStandardSite();
    const QString outside = folder.filePath("outside");
    folder.write("outside", "not a program", false);
    // sales is a link to a file inside the folder. It is not replaced, no error box appears, and
    // only the status names it.
    ASSERT_TRUE(QFile::link(outside, folder.filePath("sales")));
    auto window = install();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    EXPECT_TRUE(window->status->toPlainText().contains("sales")) << window->status->toPlainText().toStdString();
    // Not put in place, so not recorded.
    EXPECT_EQ(recorded("sales"), "(none)");
    EXPECT_EQ(folder.read("printdock"), site.read("printdock")) << "the others are put in place";

    ASSERT_TRUE(QFile::remove(folder.filePath("sales")));
    // Now the update copy's name is the link, and the run stops with an error instead of writing
    // through it.
    ASSERT_TRUE(QFile::link(outside, folder.filePath("sales_upd")));
    install();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(messages.errors()[0], "Cannot write sales_upd: it is a symbolic link");
    EXPECT_EQ(folder.read("outside"), "not a program");
    EXPECT_FALSE(QFileInfo(outside).permissions() & QFileDevice::ExeOwner);
}

// Here a running program can be replaced; a program that cannot be replaced (a folder of
// that name stands for it) keeps its recorded version, so the next run fetches it again.
TEST_F(UpdateTest, AProgramThatCannotBeReplacedKeepsItsVersionAndIsFetchedAgain)
{
    putStandardSite();
    // A folder with content at sales cannot be replaced by a file.
    QDir(folder.path()).mkpath("sales/in use");
    // An older recorded version makes sales due for fetching.
    folder.write("uupdate.ini", "[VERSION]\nsales=201031.0\n", false);
    auto window = install();
    EXPECT_EQ(recorded("sales"), "201031.0");
    // The update copy that could not be put in place is removed.
    EXPECT_FALSE(folder.exists("sales_upd"));
    EXPECT_TRUE(window->status->toPlainText().contains("Could not be replaced, probably because they are running (the next "
                                                "update fetches them again): sales"))
        << window->status->toPlainText().toStdString();
    EXPECT_TRUE(messages.errors().isEmpty());

    // With the blocking folder gone, the recorded older version makes the next run fetch sales.
    QDir(folder.filePath("sales")).removeRecursively();
    folder.write("sales", "old sales");
    install();
    EXPECT_EQ(folder.read("sales"), site.read("sales"));
    EXPECT_EQ(recorded("sales"), "201218.0");
}

// A run that put nothing in place records nothing: the programs it could not fetch are
// fetched by the next run instead of being taken for the site's versions.
TEST_F(UpdateTest, ARunThatPutNothingInPlaceRecordsNoVersion)
{
    putStandardSite();
    for (const QString name : {"Vantorel", "sales", "printdock"}) {
        folder.write(name, "old " + name.toUtf8());
        // Each program is present but its site copy is spoiled, so nothing is put in place.
        tampered(site, name);
    }
    install();
    for (const QString name : {"Vantorel", "sales", "printdock"})
        EXPECT_EQ(recorded(name), "(none)") << name.toStdString();

    for (const QString name : {"Vantorel", "sales", "printdock"})
        site.putProgram(name, "201218.0");
    install();
    // Nothing was recorded by the spoiled run, so the genuine files are fetched now.
    EXPECT_EQ(folder.read("sales"), site.read("sales"));
}

TEST_F(UpdateTest, AnEmptyEntryOfTheListNamesNoFile)
{
    site.putList("sales;", {{"sales", "201218.0"}});
    site.putProgram("sales", "201218.0");
    auto window = install();
    // A request for the empty name would end after the status in a blank, or in windows/, the
    // site's folder. The filter finds none.
    EXPECT_EQ(updateRequests().filter(QRegularExpression(" (windows/)?$")), QStringList{});
    EXPECT_EQ(folder.read("sales"), site.read("sales"));
    EXPECT_EQ(window->ProgressBar1->maximum(), 3);
    EXPECT_EQ(window->ProgressBar1->value(), 3);
    EXPECT_TRUE(messages.errors().isEmpty());
}

TEST_F(UpdateTest, ANameThatIsNoPlainFileNameIsNotFetched)
{
    // A name with a path part, which would resolve outside the folder.
    site.putList("../escaped;sales", {{"../escaped", "1"}, {"sales", "201218.0"}});
    site.putProgram("sales", "201218.0");
    install();
    // No file appears beside the program folder, and no request names it.
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/../escaped"));
    EXPECT_EQ(updateRequests().filter("escaped"), QStringList{});
    EXPECT_EQ(folder.read("sales"), site.read("sales"));
}

class Confirmation : public UpdateTest, public ::testing::WithParamInterface<vtl::Answer>
{
};

TEST_P(Confirmation, OnlyYesRuns)
{
    putStandardSite();
    auto window = open();
    // No and Ignore are both taken as a refusal.
    messages.answer(GetParam());
    window->Timer1Timer();
    ASSERT_EQ(messages.messages.size(), 1);
    // The box names the folder's path with a trailing slash.
    EXPECT_EQ(messages.messages[0],
              (Message{Message::Kind::Confirmation, "Installing",
                       "This software will be installed in current folder:\n" + folder.path() +
                           "/\nDo you want to proceed?",
                       vtl::Answer::Yes}));
    // A refusal fetches nothing, writes nothing and leaves Start disabled.
    EXPECT_EQ(updateRequests(), QStringList{});
    EXPECT_TRUE(folder.files().isEmpty());
    EXPECT_FALSE(window->start->isEnabled());
    EXPECT_EQ(window->status->toPlainText(), "The installation was cancelled; nothing was changed.");
}

INSTANTIATE_TEST_SUITE_P(NoAndIgnore, Confirmation, ::testing::Values(vtl::Answer::No, vtl::Answer::Ignore));

TEST_F(UpdateTest, SilentModeAsksNothingShowsNothingAndEnds)
{
    putStandardSite();
    auto window = open({"-x", "1"});
    QSignalSpy ended(window.get(), &TMainForm::ended);
    EXPECT_TRUE(window->silentMode());
    window->Timer1Timer();
    EXPECT_TRUE(messages.messages.isEmpty());
    // The window stays hidden throughout the silent run.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(folder.read("sales"), site.read("sales"));
}

TEST_F(UpdateTest, AnotherExitValueIsInteractive)
{
    // No option, 0 and -1 all keep the run interactive.
    for (const QStringList &arguments : {QStringList{}, QStringList{"-x", "0"}, QStringList{"-x", "-1"}})
        EXPECT_FALSE(open(arguments)->silentMode()) << arguments.join(' ').toStdString();
}

TEST_F(UpdateTest, TheTimerStartsTheWorkASecondAfterCreation)
{
    auto window = open();
    EXPECT_TRUE(window->Timer1.isActive());
    // The work starts from Timer1 after 1000 ms, and Start stays disabled until a run has been
    // done.
    EXPECT_EQ(window->Timer1.interval(), 1000);
    EXPECT_FALSE(window->start->isEnabled());
    // The title is the name the installer runs under.
    EXPECT_EQ(window->windowTitle(), "Vantorel_installer");
}

TEST_F(UpdateTest, ExecuteStartsTheMainProgramAndEnds)
{
    putStandardSite();
    auto window = install();
    QSignalSpy ended(window.get(), &TMainForm::ended);
    window->start->trigger();
    // Start launches the main program by its full path in the folder and then ends the installer.
    EXPECT_EQ(processes->commandLines(), QStringList{folder.filePath("Vantorel")}) << "by its full name";
    EXPECT_EQ(ended.size(), 1);
}

TEST_F(UpdateTest, AFailedStartOfTheMainProgramIsShownAndTheInstallerStaysOpen)
{
    processes.reset();
    // The empty list fetches nothing, so no Vantorel is in the folder and starting it must fail.
    site.putList("", {});
    auto window = install();
    QSignalSpy ended(window.get(), &TMainForm::ended);
    window->start->trigger();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].startsWith("Cannot start " + folder.filePath("Vantorel") + ": "))
        << messages.errors()[0].toStdString();
    EXPECT_EQ(ended.size(), 0);
}

TEST_F(UpdateTest, CloseEndsTheInstaller)
{
    auto window = open();
    QSignalSpy ended(window.get(), &TMainForm::ended);
    // Close ends the installer without any update having run.
    window->closebtn->trigger();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_TRUE(window->hasEnded());
}

} // namespace
} // namespace installer::test
