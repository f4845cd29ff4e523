#include "common/options.h"
#include "common/process.h"
#include "main/forms.h"
#include "main/startup.h"
#include "main/tmainform.h"
#include "tests/lists/vncclient.h"
#include "tests/main/programfixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

namespace lists::test {
namespace {

constexpr int clerk = 7;

// The rights program as a process of its own, started with the start line the main
// program's User Rights item builds, its screen served on Qt's vnc platform.
class RightsProcess : public vantorel::test::ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeConfig();
        addUser(clerk, "Clerk", "x");
        db().exec("update vtl_users set pass='x' where id=0");
        const QString program = qEnvironmentVariable("VTL_PROGRAM_DIR") + "/rights";
        ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
        // The main program starts a module only when its executable is in the program folder.
        ASSERT_TRUE(QFile::link(program, path("rights")));
    }

    void TearDown() override
    {
        if (rights.state() != QProcess::NotRunning) {
            rights.kill();
            rights.waitForFinished();
        }
        ProgramTest::TearDown();
    }

    /// Logs in and out of the main program once, as `name`, returning the start line of
    /// User Rights when `openRights` is set.
    QString session(const QString &name, bool openRights = false)
    {
        vtl::ProcessRecorder starts;
        start();
        login(name, "x");
        EXPECT_TRUE(vantorel::MainForm->isVisible());
        if (openRights)
            vantorel::MainForm->UserRightsMenu->trigger();
        vantorel::destroyForms();
        return starts.commandLines().value(0);
    }

    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    /// Starts the start line's program from the program folder, on the vnc platform.
    void startRights(const QString &line, quint16 port)
    {
        QStringList arguments = vtl::splitCommandLine(line);
        const QString program = path(arguments.takeFirst());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", QString("vnc:size=1000x640:port=%1").arg(port));
        rights.setProcessEnvironment(environment);
        rights.setWorkingDirectory(folder.path());
        rights.setProcessChannelMode(QProcess::ForwardedChannels);
        rights.start(program, arguments);
        ASSERT_TRUE(rights.waitForStarted());
    }

    /// Waits until the window shows on the screen: its tool bar is painted.
    static QImage shownScreen(VncClient &vnc)
    {
        const QDeadlineTimer deadline(15000);
        QImage screen;
        while (!deadline.hasExpired()) {
            screen = vnc.screen();
            if (!screen.isNull() && screen.pixel(400, 20) != qRgb(0, 0, 0))
                return screen;
            QTest::qWait(100);
        }
        return {};
    }

    static QString allowed(const QString &description)
    {
        return db()
            .selectValue("select allowed from vtl_rights where userid= :U and description= :D",
                         {{"U", clerk}, {"D", description}})
            .toString();
    }

    QProcess rights;
};

TEST_F(RightsProcess, RightSwitchedOffDisablesTheItemAtTheClerksNextStart)
{
    session("Clerk"); // registers the clerk's items
    ASSERT_EQ(allowed("razhodibtn"), "1");
    const QString line = session(db().selectValue("select name from vtl_users where id=0").toString(), true);
    ASSERT_TRUE(line.startsWith("rights  -d ")) << line.toStdString();

    const quint16 port = freePort();
    startRights(line, port);
    VncClient vnc;
    ASSERT_TRUE(vnc.connectTo(port, 15000));
    ASSERT_FALSE(shownScreen(vnc).isNull()) << "the rights window did not show";

    // The administrator narrows the users to the clerk, goes to the rights grid, to the
    // Allowed column of its second row (Expenses: buttons come first, by caption) and
    // switches it off with Space.
    vnc.type("Clerk");
    for (int i = 0; i < 3; ++i)
        vnc.key(VncClient::Tab);
    vnc.key(VncClient::Right);
    vnc.key(VncClient::Down);
    vnc.key(VncClient::Space);
    const QDeadlineTimer deadline(10000);
    while (allowed("razhodibtn") != "0" && !deadline.hasExpired())
        QTest::qWait(100);
    const QImage screen = vnc.screen();
    QDir(previousFolder).mkpath("screenshots");
    screen.save(previousFolder + "/screenshots/rights_process.png");
    ASSERT_EQ(allowed("razhodibtn"), "0");
    EXPECT_EQ(allowed("analyzesbtn"), "1");
    rights.kill();
    rights.waitForFinished();

    start();
    login("Clerk", "x");
    ASSERT_TRUE(vantorel::MainForm->isVisible());
    EXPECT_FALSE(vantorel::MainForm->razhodibtn->isEnabled());
    EXPECT_TRUE(vantorel::MainForm->analyzesbtn->isEnabled());
}

TEST_F(RightsProcess, EndsAtOnceWithoutItsSetscript)
{
    QString line = session(db().selectValue("select name from vtl_users where id=0").toString(), true);
    line = line.left(line.indexOf(" -q "));
    startRights(line, freePort());
    ASSERT_TRUE(rights.waitForFinished(15000));
    EXPECT_EQ(rights.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(rights.exitCode(), 0);
}

} // namespace
} // namespace lists::test
