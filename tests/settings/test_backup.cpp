#include "main/backup.h"
#include "main/forms.h"
#include "main/startup.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "tests/main/programfixture.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace vantorel::test {
namespace {

class BackupTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeConfig();
    }

    /// A mysqldump stand-in that records its arguments (one per line), its environment
    /// and, when its first argument names an option file, that file.
    void addFakeDump() const
    {
        QFile script(path("mysqldump"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        QTextStream(&script) << "#!/bin/sh\n"
                                "out=\"$(dirname \"$0\")/dump\"\n"
                                "case \"$1\" in --defaults-extra-file=*) cat \"${1#*=}\" > \"$out.optionfile\";; esac\n"
                                "env > \"$out.env\"\n"
                                "pwd -P > \"$out.pwd\"\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
                                "mv \"$out.tmp\" \"$out.args\"\n";
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static QString waitForFile(const QString &file)
    {
        QDeadlineTimer deadline(20000);
        while (!QFile::exists(file) && !deadline.hasExpired())
            QTest::qWait(20);
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString proposed() const
    {
        return QDir(path("backup")).absoluteFilePath("backup_" + QDate::currentDate().toString("yyyy-MM-dd") + ".sql");
    }
};

TEST(BackupRules, ProposedNameAndArgumentOrder)
{
    EXPECT_EQ(backupfilename(QDate(2020, 12, 18)), "backup_2020-12-18.sql");
    vtl::db::ConnectionSettings s{"db.example", 3310, "clerk", "secret", "vtl"};
    EXPECT_EQ(backuparguments(s, "/b/x.sql"),
              QStringList({"--host=db.example", "--default-character-set=utf8", "--skip-add-drop-table",
                           "--insert-ignore", "--loose-skip-secure-auth", "--user=clerk", "--port=3310", "-R", "vtl",
                           "--result-file=/b/x.sql"}));
}

TEST_F(BackupTest, NonAdministratorGetsTheMessageAndNoDialog)
{
    addUser(5, "Clerk", "x");
    addFakeDump();
    start();
    login("Clerk", "x");
    ASSERT_EQ(userid, 5);
    backupdatabase(MainForm);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, "Only Admin can do this.");
    lang = "bg";
    backupdatabase(MainForm);
    lang = "en";
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.messages[1].text, "Само администраторът може да направи това.");
    EXPECT_TRUE(files.requests.isEmpty());
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(path("dump.args")));
}

TEST_F(BackupTest, ArchiveShownOnlyWithTheToolInTheProgramFolder)
{
    start();
    login("Administrator", "");
    EXPECT_FALSE(MainForm->Arhivmenu->isVisible());
    destroyForms();
    addFakeDump();
    start();
    login("Administrator", "");
    EXPECT_TRUE(MainForm->Arhivmenu->isVisible());
}

TEST_F(BackupTest, CancelledDialogLeavesTheBackupFolderAndStartsNothing)
{
    addFakeDump();
    start();
    login("Administrator", "");
    files.answer({});
    MainForm->Arhivmenu->trigger();
    ASSERT_EQ(files.requests.size(), 1);
    EXPECT_EQ(files.requests[0].mode, vtl::FileRequest::Mode::Save);
    EXPECT_EQ(files.requests[0].path, proposed());
    EXPECT_EQ(files.requests[0].defaultSuffix, "sql");
    EXPECT_TRUE(files.requests[0].filter.startsWith("SQL files"));
    EXPECT_TRUE(QDir(path("backup")).exists());
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(path("dump.args")));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The suite's own account may neither read the routines' definitions nor lock the tables: its
// dump would lack them, so the administrator reads why and how to back up, and nothing starts.
TEST_F(BackupTest, TheSuiteAccountIsSentToTheServersAdministrator)
{
    const vtl::db::ConnectionSettings s = vtl::test::suiteAccountSettings(database().name());
    writeFile("config.ini", QString("[SERVER]\nIP=%1\nport=%2\nuser=%3\npass=%4\ndatabase=%5\n[Wizard]\nShow=0\n")
                                .arg(s.host)
                                .arg(s.port)
                                .arg(s.user, s.password, s.database));
    addFakeDump();
    start();
    login("Administrator", "");
    MainForm->Arhivmenu->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    const QString text = messages.messages[0].text;
    EXPECT_TRUE(text.startsWith("The database account " + s.user + "@")) << text.toStdString();
    EXPECT_TRUE(text.contains("as the server's administrator (root)")) << text.toStdString();
    EXPECT_TRUE(files.requests.isEmpty());
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(path("dump.args")));
}

// A folder that cannot be made, a tool that cannot start: their own message, no dump.
TEST_F(BackupTest, FailuresShowTheirMessage)
{
    addFakeDump();
    start();
    login("Administrator", "");
    {
        QFile blocker(path("backup"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    MainForm->Arhivmenu->trigger();
    EXPECT_TRUE(files.requests.isEmpty());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].kind, vtl::Message::Kind::Error);
    EXPECT_TRUE(messages.messages[0].text.contains(path("backup")));

    QFile::remove(path("backup"));
    QFile::setPermissions(path("mysqldump"), QFile::ReadOwner | QFile::WriteOwner);
    files.answer(path("backup/x.sql"));
    MainForm->Arhivmenu->trigger();
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.messages[1].kind, vtl::Message::Kind::Error);
    EXPECT_TRUE(messages.messages[1].text.contains("mysqldump")) << messages.messages[1].text.toStdString();
}

// The dump gets its arguments in order, the password only in its own
// environment, and runs in the program folder.
TEST_F(BackupTest, StartsTheToolWithTheArgumentsAndThePasswordOutsideThem)
{
    addFakeDump();
    start();
    login("Administrator", "");
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath("my backups/today.sql");
    files.answer(chosen);
    MainForm->Arhivmenu->trigger();

    const vtl::db::ConnectionSettings s = LoginForm->MySQL51->settings();
    ASSERT_FALSE(s.password.isEmpty()) << "the test server needs a password for this test";
    const QStringList arguments = waitForFile(path("dump.args")).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(arguments, backuparguments(s, chosen));
    for (const QString &argument : arguments)
        EXPECT_FALSE(argument.contains(s.password)) << argument.toStdString();
    const QStringList environment = waitForFile(path("dump.env")).split('\n');
    EXPECT_TRUE(environment.contains("MYSQL_PWD=" + s.password));
    EXPECT_FALSE(qEnvironmentVariableIsSet("MYSQL_PWD")) << "the password stays with the one process";
    EXPECT_EQ(waitForFile(path("dump.pwd")).trimmed(), QDir(folder.path()).canonicalPath());
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The real tool, linked into the program folder as the demo does, writes the dump
// where the user chose.
TEST_F(BackupTest, RealDumpWritesTheChosenFile)
{
    const QString tool = QStandardPaths::findExecutable("mysqldump");
    if (tool.isEmpty())
        GTEST_SKIP() << "no mysqldump on this machine";
    ASSERT_TRUE(QFile::link(tool, path("mysqldump")));
    db().exec("update vtl_company set name='Dumped & Co'");
    start();
    login("Administrator", "");
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath("copy.sql");
    files.answer(chosen);
    MainForm->Arhivmenu->trigger();

    QString dump;
    QDeadlineTimer deadline(60000);
    while (!dump.contains("-- Dump completed") && !deadline.hasExpired()) {
        QTest::qWait(100);
        dump = waitForFile(chosen);
    }
    EXPECT_TRUE(dump.contains("-- Dump completed"));
    EXPECT_TRUE(dump.contains("INSERT IGNORE INTO `vtl_company`"));
    EXPECT_TRUE(dump.contains("Dumped & Co"));
    EXPECT_FALSE(dump.contains("DROP TABLE"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
} // namespace vantorel::test
