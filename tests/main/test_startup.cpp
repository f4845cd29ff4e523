/*
 * Checks the start before login: how config.ini is read and rewritten with enciphered connection
 * keys and owner-only permissions, how a bad connection or an unwritable folder is reported, and
 * when the wizard opens. MainWindowTest adds checks of the main window's caption, chart and
 * Archive item. Each test writes its files before start(). A test that starts twice calls
 * destroyForms in between, so the next start reads the files afresh. StartupTest adds readIni to
 * read back exactly what was written, and showUnconnected to show the login window while rejecting
 * the connection dialog.
 */
#include "common/cipher.h"
#include "common/inifile.h"
#include "common/version.h"
#include "main/forms.h"
#include "main/startup.h"
#include "main/tconnectionform.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "main/tsaleschart.h"
#include "main/twizardform.h"
#include "tests/main/programfixture.h"
#include "tests/support/filemode.h"
#include "tests/support/gui.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

namespace vantorel::test {
namespace {

using Sections = QMap<QString, QMap<QString, QString>>;

class StartupTest : public ProgramTest
{
protected:
    /// Every section and key of a settings file as written.
    Sections readIni(const QString &file) const
    {
        // A line starting with '[' sets the section, cutting its first and last character. A
        // key=value line splits at the first '=', so "eIP=ab=" gives the key eIP and the value
        // "ab=". All other lines are ignored.
        Sections sections;
        QFile in(path(file));
        // EXPECT rather than ASSERT, because googletest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QString section;
        for (const QString &raw : QString::fromUtf8(in.readAll()).split('\n')) {
            const QString line = raw.trimmed();
            if (line.startsWith('['))
                section = line.mid(1, line.size() - 2);
            else if (line.contains('='))
                sections[section][line.section('=', 0, 0)] = line.section('=', 1);
        }
        return sections;
    }

    /// Shows the login window, letting the user close the connection settings dialog.
    void showUnconnected()
    {
        // The answer must be set before the show, because the connection dialog opens during it.
        dialogs.answer([](QDialog &dialog) { dialog.reject(); });
        vtl::test::showWindow(*LoginForm);
    }
};

TEST_F(StartupTest, EmptyFolderGetsTheDefaultKeysAndTheirMove)
{
    start();
    // Without a config, the default connection (shown in the failure message) is expected to fail
    // with one error.
    EXPECT_FALSE(LoginForm->MySQL51->isOpen()) << "127.0.0.1:3307 as root without password";
    EXPECT_EQ(messages.errors().size(), 1);
    // The expected file has blank plain keys, the host and user only in enciphered form, port 3307
    // and database vtl. The comparison requires encrypt to give the same text for the same input
    // on each call.
    const Sections expected{
        {"SERVER",
         {{"IP", ""},
          {"port", "3307"},
          {"user", ""},
          {"pass", ""},
          {"database", "vtl"},
          {"eIP", vtl::encrypt("127.0.0.1")},
          {"eUSER", vtl::encrypt("root")}}},
        {"GENERAL", {{"language", "en"}}},
    };
    EXPECT_EQ(readIni("config.ini"), expected);
}

TEST_F(StartupTest, PlainConnectionValuesMoveToTheirEncipheredKeys)
{
    // writeConfig writes the connection in plain keys. After the start they are blank, and their
    // values are in the e-keys.
    writeConfig();
    start();
    ASSERT_TRUE(LoginForm->MySQL51->isOpen());
    const vtl::db::ConnectionSettings s = database().settings();
    Sections ini = readIni("config.ini");
    EXPECT_EQ(ini["SERVER"]["IP"], "");
    EXPECT_EQ(ini["SERVER"]["user"], "");
    EXPECT_EQ(ini["SERVER"]["pass"], "");
    EXPECT_EQ(vtl::decrypt(ini["SERVER"]["eIP"]), s.host);
    EXPECT_EQ(vtl::decrypt(ini["SERVER"]["eUSER"]), s.user);
    EXPECT_EQ(vtl::decrypt(ini["SERVER"]["ePASS"]), s.password);
    // the next start connects from the enciphered keys
    destroyForms();
    start();
    EXPECT_TRUE(LoginForm->MySQL51->isOpen());
    // The second start reads the enciphered keys and leaves the file exactly as it was.
    EXPECT_EQ(readIni("config.ini"), ini);
}

// config.ini holds the enciphered connection and login.ini a user's name: whatever the umask
// and whatever an older version left, they end readable by their owner only.
TEST_F(StartupTest, SettingsFilesEndTheOwnersAlone)
{
    // With a permissive umask, new files come out readable by all. The 0600 results therefore come
    // from the program itself.
    const vtl::test::PermissiveUmask everybody;
    start();
    EXPECT_EQ(vtl::test::fileMode(path("config.ini")), 0600u) << "a new file";
    destroyForms();

    QFile::remove(path("config.ini"));
    writeConfig();
    ASSERT_TRUE(vtl::test::writeOpenFile(path("login.ini"), "[LOGIN]\nuser=\n"));
    // Confirms the precondition: the file starts at 0666, so 0600 later shows that the start
    // tightened it.
    ASSERT_EQ(vtl::test::fileMode(path("config.ini")), 0666u);
    start();
    EXPECT_EQ(vtl::test::fileMode(path("config.ini")), 0600u) << "tightened by the move of its values";
    // A failed log-in is enough to tighten login.ini.
    login("Administrator", "wrong");
    EXPECT_EQ(vtl::test::fileMode(path("login.ini")), 0600u) << "tightened at the log-in attempt";
}

TEST_F(StartupTest, KeysInAnotherCaseAreFound)
{
    const vtl::db::ConnectionSettings s = database().settings();
    // The section and keys use other letter cases. [wizard] show=0 keeps the wizard closed, and no
    // message of any kind is expected.
    writeFile("config.ini", QString("[server]\nip=%1\nPORT=%2\nUser=%3\nPASS=%4\nDatabase=%5\n[wizard]\nshow=0\n")
                                .arg(s.host)
                                .arg(s.port)
                                .arg(s.user, s.password, s.database));
    start();
    EXPECT_TRUE(LoginForm->MySQL51->isOpen());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(StartupTest, AbsentPlainKeyCountsAsItsDefault)
{
    const vtl::db::ConnectionSettings s = database().settings();
    ASSERT_EQ(s.host, "127.0.0.1");
    writeFile("config.ini", QString("[SERVER]\neIP=%1\nport=%2\nuser=%3\npass=%4\ndatabase=%5\n")
                                .arg(vtl::encrypt("192.0.2.1"))
                                .arg(s.port)
                                .arg(s.user, s.password, s.database));
    start();
    EXPECT_TRUE(LoginForm->MySQL51->isOpen());
    EXPECT_EQ(vtl::decrypt(readIni("config.ini")["SERVER"]["eIP"]), "127.0.0.1");
}

struct BadConnection
{
    const char *name;
    // An empty string means the test server's real port is used; see the check of its first
    // character below.
    const char *port;
    const char *password;
    // Text the first error must contain.
    const char *message;
};

class BadConnectionTest : public StartupTest, public ::testing::WithParamInterface<BadConnection>
{
};

TEST_P(BadConnectionTest, ShowsTheMessageThenTheConnectionSettingsAndExitStillEnds)
{
    const vtl::db::ConnectionSettings s = database().settings();
    const QString port = *GetParam().port ? QString(GetParam().port) : QString::number(s.port);
    writeFile("config.ini", QString("[SERVER]\nIP=%1\nport=%2\nuser=%3\npass=%4\ndatabase=%5\n[Wizard]\nShow=0\n")
                                .arg(s.host, port, s.user, GetParam().password, s.database));
    addUser(5, "Maria", "x");
    start();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first().contains(GetParam().message)) << messages.errors().first().toStdString();
    showUnconnected();
    EXPECT_EQ(dialogs.shown, QStringList{"vantorel::TConnectionForm"});
    // The second error comes from opening the user list without a connection.
    EXPECT_EQ(messages.errors().size(), 2) << "the user list cannot open";
    // Accept does not open the main window, and Close still closes the login window.
    LoginForm->Accept->trigger();
    EXPECT_FALSE(MainForm->isVisible());
    LoginForm->Closebtn->trigger();
    EXPECT_FALSE(LoginForm->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadConnectionTest,
    ::testing::Values(BadConnection{"PortNotANumber", "33o7", "whatever",
                                    "\"33o7\" is not a port number (1 to 65535): the setting port of [SERVER] in config.ini."},
                      BadConnection{"PortBeyond16Bits", "68935", "whatever",
                                    "\"68935\" is not a port number (1 to 65535): the setting port of [SERVER] in config.ini."},
                      BadConnection{"WrongPassword", "", "wrong password", "Access denied"},
                      BadConnection{"NoServer", "1", "whatever", "connect"}),
    [](const auto &info) { return std::string(info.param.name); });

/// Makes a folder unwritable, also for root (immutable attribute); undone when it goes.
class ReadOnlyFolder
{
public:
    // Takes the folder's write permission away and then tries to create a file in it. If that
    // still works, as it does for root, it sets the immutable attribute with chattr. works() is
    // false only when chattr fails.
    explicit ReadOnlyFolder(const QString &path) : folder(path)
    {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(folder + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            immutable = QProcess::execute("chattr", {"+i", folder}) == 0;
        } else {
            immutable = true;
        }
    }
    // Runs chattr -i even when +i was never set, then gives the owner write permission back so the
    // folder can be cleaned up.
    ~ReadOnlyFolder()
    {
        QProcess::execute("chattr", {"-i", folder});
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool works() const { return immutable; }

private:
    QString folder;
    bool immutable = false;
};

TEST_F(StartupTest, UnwritableConfigShowsTheErrorAndStillEnds)
{
    writeConfig();
    // The file's bytes are read before the folder becomes read-only, so that afterwards the test
    // can show the failed start left them unchanged.
    const QByteArray before = [this] {
        QFile in(path("config.ini"));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    const ReadOnlyFolder readOnly(folder.path());
    if (!readOnly.works())
        GTEST_SKIP() << "this file system cannot make a folder read-only";
    start();
    // The start is expected to report one error and connect to nothing.
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_FALSE(LoginForm->MySQL51->isOpen());
    showUnconnected();
    EXPECT_EQ(dialogs.shown, QStringList{"vantorel::TConnectionForm"});
    LoginForm->Closebtn->trigger();
    EXPECT_FALSE(LoginForm->isVisible());
    QFile after(path("config.ini"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

TEST_F(StartupTest, WizardOpensAtFirstShowUnlessSwitchedOff)
{
    const struct
    {
        const char *line;
        bool opens;
        int errors;
    } cases[] = {{"", true, 0}, {"[Wizard]\nShow=-1\n", true, 0}, {"[Wizard]\nShow=0\n", false, 0},
                 {"[Wizard]\nShow=maybe\n", false, 1}};
    const vtl::db::ConnectionSettings s = database().settings();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        writeFile("config.ini", QString("[SERVER]\nIP=%1\nport=%2\nuser=%3\npass=%4\ndatabase=%5\n")
                                        .arg(s.host)
                                        .arg(s.port)
                                        .arg(s.user, s.password, s.database)
                                    + c.line);
        start();
        // A do-nothing answer is set only when the wizard is expected to show.
        if (c.opens)
            dialogs.answer([](QDialog &) {});
        vtl::test::showWindow(*LoginForm);
        EXPECT_EQ(dialogs.shown, c.opens ? QStringList{"vantorel::TWizardForm"} : QStringList{});
        // The wizard's show checkbox mirrors whether it opened.
        EXPECT_EQ(WizardForm->ShowW_cb->isChecked(), c.opens);
        EXPECT_EQ(messages.errors().size(), c.errors);
        EXPECT_TRUE(LoginForm->SQLQuery1.isOpen()) << "the list opens before the wizard";
        // Each case starts from fresh forms, an empty list of shown dialogs and no messages.
        destroyForms();
        dialogs.shown.clear();
        messages.messages.clear();
    }
}

class MainWindowTest : public StartupTest
{
protected:
    void startLoggedIn(const QString &extra = {})
    {
        writeConfig(extra);
        addUser(5, "Maria", "x");
        start();
        login("Maria", "x");
        ASSERT_TRUE(MainForm->isVisible());
    }
};

TEST_F(MainWindowTest, CaptionEndsWithTheVersion)
{
    startLoggedIn();
    EXPECT_EQ(MainForm->windowTitle(), "Vantorel " + vtl::getversionstring());
}

TEST_F(MainWindowTest, ChartStaysInTheBottomRightQuarter)
{
    startLoggedIn();
    const QSize screen = MainForm->screen()->size();
    // The chart's size depends only on the screen. For example, a 1920x1080 screen gives 480x270
    // at both window sizes tried below.
    const QSize quarter(qRound(screen.width() / 4.0), qRound(screen.height() / 4.0));
    for (const QSize size : {QSize(1200, 800), QSize(900, 600)}) {
        MainForm->showNormal();
        MainForm->resize(size);
        QApplication::processEvents();
        const QRect client = MainForm->centralwidget->rect();
        EXPECT_EQ(MainForm->grafika->size(), quarter);
        // The chart's bottom-right corner stays on the central widget's bottom-right corner after
        // each resize.
        EXPECT_EQ(MainForm->grafika->geometry().bottomRight(), client.bottomRight());
    }
}

TEST_F(MainWindowTest, ArchiveShowsOnlyWithTheDumpToolInTheProgramFolder)
{
    startLoggedIn();
    EXPECT_FALSE(MainForm->Arhivmenu->isVisible());
    destroyForms();
    // The dump tool written into the program folder is what makes Archive visible on the next
    // start.
    writeFile("mysqldump", "#!/bin/sh\n");
    start();
    login("Maria", "x");
    EXPECT_TRUE(MainForm->Arhivmenu->isVisible());
}

TEST_F(MainWindowTest, MonthlyZeroHidesTheChart)
{
    startLoggedIn("[OPTIONS]\nmonthly=0\n");
    EXPECT_TRUE(MainForm->grafika->isHidden());
    destroyForms();
    // A value other than 0, here the word yes, keeps the chart shown.
    writeConfig("[OPTIONS]\nmonthly=yes\n");
    start();
    login("Maria", "x");
    EXPECT_FALSE(MainForm->grafika->isHidden());
}

} // namespace
} // namespace vantorel::test
