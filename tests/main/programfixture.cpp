/*
 * Supports tests that run the main program in-process. One schema database is created for the
 * whole suite and shared by every test, and the program is started in the fixture's folder, where
 * config files and module scripts are written, and logged in through its login form. addModule and
 * startsOf work as a pair: a module becomes a shell script that records each start's arguments,
 * and startsOf waits for those records and reads them back.
 */
#include "tests/main/programfixture.h"

#include "common/translation.h"
#include "main/forms.h"
#include "common/passwordcheck.h"
#include "main/startup.h"
#include "main/tloginform.h"
#include "tests/support/gui.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextStream>

namespace vantorel::test {

// Created in SetUpTestSuite and released in TearDownTestSuite; database() and db() dereference it,
// so they work only between those two calls.
std::unique_ptr<vtl::test::TestDatabase> ProgramTest::shared;

void ProgramTest::SetUpTestSuite()
{
    vtl::setProgramName("Vantorel");
    shared = std::make_unique<vtl::test::TestDatabase>(vtl::test::TestDatabase::Content::Schema);
}

void ProgramTest::TearDownTestSuite()
{
    shared.reset();
}

vtl::test::TestDatabase &ProgramTest::database()
{
    return *shared;
}

vtl::db::Connection &ProgramTest::db()
{
    return shared->connection();
}

void ProgramTest::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    // Remembered so that TearDown can restore the working directory whatever a test changed it to.
    previousFolder = QDir::currentPath();
    db().exec("delete from vtl_rights");
    // Only id 0 survives, so each test adds the users it needs with addUser.
    db().exec("delete from vtl_users where id<>0");
    // The administrator's password is empty, but already chosen: no first log-in.
    static const QString emptyChosen = vtl::hashpassword("");
    db().exec("update vtl_users set pass= :PASS where id=0", {{"PASS", emptyChosen}});
}

void ProgramTest::TearDown()
{
    destroyForms();
    QDir::setCurrent(previousFolder);
}

void ProgramTest::start()
{
    startup(folder.path());
}

void ProgramTest::writeConfig(const QString &extra, const QString &language) const
{
    const vtl::db::ConnectionSettings s = database().settings();
    // Writes host, port, credentials, database and language into config.ini with the wizard turned
    // off; `extra` is appended after the [Wizard] section.
    writeFile("config.ini", QString("[SERVER]\nIP=%1\nport=%2\nuser=%3\npass=%4\ndatabase=%5\n"
                                    "[GENERAL]\nlanguage=%6\n[Wizard]\nShow=0\n")
                                .arg(s.host)
                                .arg(s.port)
                                .arg(s.user, s.password, s.database, language)
                                + extra);
}

void ProgramTest::writeFile(const QString &file, const QString &text) const
{
    QFile out(path(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text.toUtf8());
}

int ProgramTest::addUser(int id, const QString &name, const QString &pass)
{
    // The password is stored as given, without hashing.
    db().exec("insert into vtl_users (id,name,pass) values (:ID,:NAME,:PASS)", {{"ID", id}, {"NAME", name}, {"PASS", pass}});
    return id;
}

void ProgramTest::login(const QString &name, const QString &password)
{
    vtl::test::showWindow(*LoginForm);
    LoginForm->Name_ed->setText(name);
    vtl::test::typeInto(LoginForm->pass_ed, password);
    vtl::test::press(Qt::Key_Return);
}

void ProgramTest::addModule(const QString &program) const
{
    // The script takes the module's name inside the test folder, in place of the real module.
    QFile script(path(program));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Each start writes its arguments to a file of its own, renamed into place when complete.
    QTextStream(&script) << "#!/bin/sh\n"
                            "out=\"$(dirname \"$0\")/" << program << ".$$\"\n"
                            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
                            "mv \"$out.tmp\" \"$out.args\"\n";
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QList<QStringList> ProgramTest::startsOf(const QString &program, int count) const
{
    const QDir dir(folder.path());
    const QStringList pattern{program + ".*.args"};
    QDeadlineTimer deadline(10000);
    // Polls every 20 ms for up to ten seconds until `count` records exist; on timeout fewer starts
    // may be returned.
    while (dir.entryList(pattern, QDir::Files).size() < count && !deadline.hasExpired())
        QTest::qWait(20);
    QList<QStringList> starts;
    // Time order reversed gives the oldest file first, so starts come back in the order they
    // happened.
    for (const QString &name : dir.entryList(pattern, QDir::Files, QDir::Time | QDir::Reversed)) {
        QFile file(dir.filePath(name));
        // A file that cannot be opened is skipped.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList arguments = QString::fromUtf8(file.readAll()).split('\n');
        // Every argument ends with a newline, so split leaves one empty entry at the end, which is
        // removed.
        arguments.removeLast();
        starts.append(arguments);
    }
    return starts;
}

} // namespace vantorel::test
