#include "common/cipher.h"
#include "main/backup.h"
#include "main/forms.h"
#include "main/startup.h"
#include "main/tbackupform.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "tests/main/programfixture.h"
#include "tests/support/filemode.h"
#include "tests/support/gui.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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

    /// The account dialog answered with `account`'s name and password.
    void giveAccount(const vtl::db::ConnectionSettings &account)
    {
        dialogs.answer([account](QDialog &dialog) {
            auto &form = static_cast<TBackupForm &>(dialog);
            form.user->clear(); // the name of the previous backup stays
            vtl::test::typeInto(form.user, account.user);
            vtl::test::typeInto(form.pass, account.password);
            vtl::test::press(Qt::Key_Return);
        });
    }

    /// The account that may dump everything: the server's administrator.
    static vtl::db::ConnectionSettings administrator() { return database().adminSettings(); }

    /// The program logs in with the suite's own account, as an installation does.
    void writeSuiteAccountConfig() const
    {
        const vtl::db::ConnectionSettings s = vtl::test::suiteAccountSettings(database().name());
        writeFile("config.ini", QString("[SERVER]\nIP=%1\nport=%2\nuser=%3\npass=%4\ndatabase=%5\n[Wizard]\nShow=0\n")
                                    .arg(s.host)
                                    .arg(s.port)
                                    .arg(s.user, s.password, s.database));
    }

    /// A mysqldump stand-in that records its arguments (one per line), its environment
    /// and, when its first argument names an option file, that file; `failure` ends it.
    void addFakeDump(const QString &failure = {}) const
    {
        QFile script(path("mysqldump"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        QTextStream(&script) << "#!/bin/sh\n"
                                "out=\"$(dirname \"$0\")/dump\"\n"
                                "case \"$1\" in --defaults-extra-file=*) cat \"${1#*=}\" > \"$out.optionfile\";; esac\n"
                                "env > \"$out.env\"\n"
                                "pwd -P > \"$out.pwd\"\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
                                "mv \"$out.tmp\" \"$out.args\"\n"
                             << failure;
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

// The children of this process that ended and were never reaped.
QStringList defunctChildren()
{
    QStringList defunct;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold blanks, so read after its ")".
        const QString line = QString::fromUtf8(stat.readAll());
        const QStringList after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after[0] == "Z" && after[1] == self)
            defunct << line.section(' ', 0, 1);
    }
    return defunct;
}

/// Every table's rows (count and checksum), the routines and the triggers of a database.
QStringList contentsOf(const vtl::db::ConnectionSettings &settings)
{
    vtl::db::Connection c(settings);
    c.open();
    QStringList contents;
    vtl::db::Query q(&c);
    q.setSql("select table_name from information_schema.tables where table_schema = database()"
             " and table_type = 'BASE TABLE' order by 1");
    q.open();
    QStringList tables;
    for (q.first(); !q.eof(); q.next())
        tables << q.field("table_name").toString();
    for (const QString &table : tables) {
        vtl::db::Query sum(&c);
        sum.setSql("checksum table `" + table + "`");
        sum.open();
        contents << table + ": " + c.selectValue("select count(*) from `" + table + "`").toString() + " rows, checksum "
                        + sum.field("Checksum").toString();
    }
    for (const char *objects :
         {"select concat_ws(' ', routine_type, routine_name, routine_definition) as o from information_schema.routines"
          " where routine_schema = database() order by routine_type, routine_name",
          "select concat_ws(' ', trigger_name, action_timing, event_manipulation, event_object_table, action_statement)"
          " as o from information_schema.triggers where trigger_schema = database() order by trigger_name"}) {
        q.setSql(objects);
        q.open();
        for (q.first(); !q.eof(); q.next())
            contents << q.field("o").toString();
    }
    return contents;
}

TEST(BackupRules, ProposedNameAndArgumentOrder)
{
    EXPECT_EQ(backupfilename(QDate(2020, 12, 18)), "backup_2020-12-18.sql");
    vtl::db::ConnectionSettings s{"db.example", 3310, "clerk", "secret", "vtl"};
    EXPECT_EQ(backuparguments(s, "/b/x.sql"),
              QStringList({"--defaults-extra-file=/dev/stdin", "--host=db.example", "--default-character-set=utf8mb4",
                           "--skip-add-drop-table", "--insert-ignore", "--loose-skip-secure-auth", "--user=clerk",
                           "--port=3310", "-R", "--triggers", "--single-transaction", "vtl", "--result-file=/b/x.sql"}));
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
    EXPECT_TRUE(dialogs.shown.isEmpty());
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

// Cancelling the account or the file starts nothing; the backup folder is made for the
// file dialog, readable by its owner only.
TEST_F(BackupTest, CancelledDialogsStartNothing)
{
    const vtl::test::PermissiveUmask everybody;
    addFakeDump();
    start();
    login("Administrator", "");
    dialogs.answer([](QDialog &dialog) { dialog.reject(); });
    MainForm->Arhivmenu->trigger();
    EXPECT_TRUE(files.requests.isEmpty());

    giveAccount(administrator());
    files.answer({});
    MainForm->Arhivmenu->trigger();
    ASSERT_EQ(files.requests.size(), 1);
    EXPECT_EQ(files.requests[0].mode, vtl::FileRequest::Mode::Save);
    EXPECT_EQ(files.requests[0].path, proposed());
    EXPECT_EQ(files.requests[0].defaultSuffix, "sql");
    EXPECT_TRUE(files.requests[0].filter.startsWith("SQL files"));
    EXPECT_EQ(vtl::test::fileMode(path("backup")), 0700u);
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(path("dump.args")));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The suite's own account may neither read the routines' definitions nor lock the tables: a
// dump under it would lack them, so the administrator reads why, and nothing starts. A
// wrong password gets the server's text.
TEST_F(BackupTest, AnAccountThatCannotDumpEverythingIsRefused)
{
    addFakeDump();
    start();
    login("Administrator", "");
    const vtl::db::ConnectionSettings suite = vtl::test::suiteAccountSettings(database().name());
    giveAccount(suite);
    MainForm->Arhivmenu->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    const QString text = messages.messages[0].text;
    EXPECT_TRUE(text.startsWith("The database account " + suite.user + "@")) << text.toStdString();
    EXPECT_TRUE(text.contains("the server's administrator (root)")) << text.toStdString();

    vtl::db::ConnectionSettings wrong = administrator();
    wrong.password += "-wrong";
    giveAccount(wrong);
    MainForm->Arhivmenu->trigger();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains("Access denied")) << messages.errors()[0].toStdString();
    EXPECT_TRUE(files.requests.isEmpty());
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(path("dump.args")));
}

// A folder that cannot be made, a tool that cannot start, a dump that fails: their own
// message; a failed dump leaves no file and an older backup of that name as it was.
TEST_F(BackupTest, FailuresShowTheirMessageAndLoseNothing)
{
    addFakeDump("echo 'mysqldump: Got error: 1045' >&2\nexit 2\n");
    start();
    login("Administrator", "");
    {
        QFile blocker(path("backup"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    giveAccount(administrator());
    MainForm->Arhivmenu->trigger();
    EXPECT_TRUE(files.requests.isEmpty());
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains(path("backup")));
    QFile::remove(path("backup"));

    const QString older = path("backup/older.sql");
    QDir(folder.path()).mkdir("backup");
    writeFile("backup/older.sql", "-- an older backup\n");
    giveAccount(administrator());
    files.answer(older);
    MainForm->Arhivmenu->trigger();
    QDeadlineTimer deadline(20000);
    while (messages.errors().size() < 2 && !deadline.hasExpired())
        QTest::qWait(20);
    ASSERT_EQ(messages.errors().size(), 2);
    EXPECT_EQ(messages.errors()[1], "The backup " + older + " was not written:\nmysqldump: Got error: 1045");
    EXPECT_EQ(waitForFile(older), "-- an older backup\n");
    EXPECT_FALSE(QFile::exists(older + ".part"));

    QFile::setPermissions(path("mysqldump"), QFile::ReadOwner | QFile::WriteOwner);
    giveAccount(administrator());
    files.answer(path("backup/x.sql"));
    MainForm->Arhivmenu->trigger();
    while (messages.errors().size() < 3 && !deadline.hasExpired())
        QTest::qWait(20);
    ASSERT_EQ(messages.errors().size(), 3);
    EXPECT_TRUE(messages.errors()[2].contains("mysqldump")) << messages.errors()[2].toStdString();
    EXPECT_FALSE(QFile::exists(path("backup/x.sql")));
}

// The dump gets its arguments in order, the password only on its standard input (never on a
// command line, nor in an environment), runs in the program folder, and its file is its
// owner's alone whatever the umask.
TEST_F(BackupTest, StartsTheToolWithThePasswordOnItsInputOnly)
{
    const vtl::test::PermissiveUmask everybody;
    addFakeDump();
    writeSuiteAccountConfig();
    start();
    login("Administrator", "");
    QTemporaryDir elsewhere;
    QDir(elsewhere.path()).mkdir("my backups");
    const QString chosen = elsewhere.filePath("my backups/today.sql");
    const vtl::db::ConnectionSettings account = administrator();
    ASSERT_FALSE(account.password.isEmpty()) << "the test server needs a password for this test";
    giveAccount(account);
    files.answer(chosen);
    MainForm->Arhivmenu->trigger();

    const QStringList arguments = waitForFile(path("dump.args")).split('\n', Qt::SkipEmptyParts);
    vtl::db::ConnectionSettings expected = LoginForm->MySQL51->settings();
    expected.user = account.user;
    EXPECT_EQ(arguments, backuparguments(expected, chosen + ".part"));
    for (const QString &argument : arguments)
        EXPECT_FALSE(argument.contains(account.password)) << argument.toStdString();
    EXPECT_FALSE(waitForFile(path("dump.env")).contains("MYSQL_PWD="));
    EXPECT_EQ(waitForFile(path("dump.optionfile")), "[client]\npassword=\"" + account.password + "\"\n");
    EXPECT_EQ(waitForFile(path("dump.pwd")).trimmed(), QDir(folder.path()).canonicalPath());
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(chosen) && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_TRUE(QFile::exists(chosen)) << "the finished dump takes the chosen name";
    EXPECT_EQ(vtl::test::fileMode(chosen), 0600u);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(vtl::test::fileMode(path("config.ini")), 0600u) << "nothing of the account was written";
    EXPECT_FALSE(waitForFile(path("config.ini")).contains(vtl::encrypt(account.password)));
}

// The real tool, linked into the program folder as the demo does: the program logs in with
// the suite's account, the backup is made with the administrator's given for it, and the
// file restores with the mariadb client into a new database holding the same rows, routines
// and triggers, four-byte characters included. No dump process is left defunct.
TEST_F(BackupTest, RealDumpRestoresIntoANewDatabaseAsItWas)
{
    const QString tool = QStandardPaths::findExecutable("mysqldump");
    const QString client = QStandardPaths::findExecutable("mariadb");
    if (tool.isEmpty() || client.isEmpty())
        GTEST_SKIP() << "no mysqldump or mariadb client on this machine";
    ASSERT_TRUE(QFile::link(tool, path("mysqldump")));
    db().exec("update vtl_company set name=concat('Dumped & Co ', convert(unhex('F09F8DB0') using utf8mb4))");
    writeSuiteAccountConfig();
    start();
    login("Administrator", "");
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath("copy.sql");
    giveAccount(administrator());
    files.answer(chosen);
    MainForm->Arhivmenu->trigger();

    QDeadlineTimer deadline(120000);
    while (!QFile::exists(chosen) && messages.messages.isEmpty() && !deadline.hasExpired())
        QTest::qWait(100);
    ASSERT_TRUE(messages.messages.isEmpty()) << messages.messages[0].text.toStdString();
    ASSERT_TRUE(QFile::exists(chosen));
    QTest::qWait(100);
    EXPECT_TRUE(defunctChildren().isEmpty()) << defunctChildren().join(", ").toStdString();
    const QString dump = waitForFile(chosen);
    EXPECT_TRUE(dump.contains("-- Dump completed"));
    EXPECT_FALSE(dump.contains("DROP TABLE"));

    vtl::db::ConnectionSettings restored = administrator();
    restored.database = database().name() + "_restored";
    db().exec("create database `" + restored.database + "` character set utf8mb4 collate utf8mb4_unicode_ci");
    QProcess mariadb;
    mariadb.setProcessEnvironment(vtl::test::clientEnvironment(restored));
    mariadb.setStandardInputFile(chosen);
    mariadb.start(client, {"--no-defaults", "--protocol=TCP", "-h", restored.host, "-P", QString::number(restored.port),
                           "-u", restored.user, restored.database});
    const bool finished = mariadb.waitForFinished(120000);
    const QString errors = QString::fromUtf8(mariadb.readAllStandardError());
    const QStringList restoredContents = finished && mariadb.exitCode() == 0 ? contentsOf(restored) : QStringList();
    db().exec("drop database `" + restored.database + "`");
    ASSERT_TRUE(finished && mariadb.exitCode() == 0) << errors.toStdString();
    vtl::db::ConnectionSettings source = administrator();
    source.database = database().name();
    const QStringList sourceContents = contentsOf(source);
    EXPECT_GT(sourceContents.filter(" rows, checksum ").size(), 20);
    EXPECT_FALSE(sourceContents.filter(QRegularExpression("^(PROCEDURE|FUNCTION) ")).isEmpty());
    EXPECT_FALSE(sourceContents.filter("vtl_del_det_before_insert").isEmpty());
    EXPECT_EQ(restoredContents, sourceContents);
}

} // namespace
} // namespace vantorel::test
