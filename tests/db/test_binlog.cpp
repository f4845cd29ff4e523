/*
 * Starts a private MariaDB server with a binary log, under which writing a trigger normally needs
 * more than plain trigger rights. Against it, the receipt and analyzes trigger checks run under
 * the suite's account to show that they only read triggers. The fixture starts the server once per
 * suite in a temporary folder, installs the schema into it as root through scripts/db-install, and
 * stops it at the end. Each test changes a trigger as root and expects the check to name that
 * trigger and point to scripts/db-install --triggers. It then runs that script to restore the
 * triggers.
 */
#include "common/commandline.h"
#include "common/db/connection.h"
#include "common/db/error.h"
#include "common/options.h"
#include "documents/receipt/stocktriggers.h"
#include "tests/db/dbtest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace dbtest;

namespace {

/// A MariaDB server of this test's own that writes a binary log, as a server kept for
/// replication or point-in-time recovery does; the suite is installed in it as root.
class BinlogServer
{
public:
    BinlogServer()
    {
        // The data directory lives inside the temporary folder, so it is removed with the folder
        // when the object is destroyed.
        const QString data = folder.filePath(QStringLiteral("data"));
        // --no-defaults keeps the machine's option files out; the normal root authentication lets
        // root use the password that is set below.
        run(QStringLiteral("mariadb-install-db"),
            {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data, QStringLiteral("--user=root"),
             QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db")});
        QProcess freePort;
        // scripts/free-port prints a port, looked for from 3420; its trimmed output is parsed, and
        // output that is not a number gives port 0.
        freePort.start(QStringLiteral(VTL_SOURCE_DIR "/scripts/free-port"), {QStringLiteral("3420")});
        freePort.waitForFinished(-1);
        admin.port = QString::fromLatin1(freePort.readAllStandardOutput()).trimmed().toInt();
        // The server's error channel reaches the test's output; its standard output is never read.
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral("mariadbd"),
                     {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                      QStringLiteral("--socket=") + folder.filePath(QStringLiteral("sock")),
                      QStringLiteral("--pid-file=") + folder.filePath(QStringLiteral("pid")),
                      QStringLiteral("--tmpdir=") + folder.path(), QStringLiteral("--port=") + QString::number(admin.port),
                      QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--user=root"),
                      QStringLiteral("--character-set-server=utf8mb4"), QStringLiteral("--collation-server=utf8mb4_unicode_ci"),
                      QStringLiteral("--log-bin=") + folder.filePath(QStringLiteral("binlog")),
                      QStringLiteral("--log-error=") + folder.filePath(QStringLiteral("err"))});
        // Up to 300 waits of 100 ms, about 30 seconds, for the socket file; if it never appears,
        // the mariadb run below fails and throws.
        for (int i = 0; i < 300 && !QFile::exists(folder.filePath(QStringLiteral("sock"))); ++i)
            QTest::qWait(100);
        run(QStringLiteral("mariadb"),
            {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + folder.filePath(QStringLiteral("sock")),
             QStringLiteral("-uroot"), QStringLiteral("-e"),
             QStringLiteral("CREATE USER IF NOT EXISTS 'root'@'127.0.0.1';"
                            " ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY 'binlog-root';"
                            " GRANT ALL ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;"
                            " ALTER USER 'root'@'localhost' IDENTIFIED BY 'binlog-root';")});
        admin.host = QStringLiteral("127.0.0.1");
        admin.user = QStringLiteral("root");
        admin.password = QStringLiteral("binlog-root");
        admin.database = QStringLiteral("vtl_binlog");
        const ScriptRun install = runScript(QStringLiteral("db-install"), admin, {});
        // A failed install throws, which aborts the suite's setup before any test runs.
        if (install.exitCode != 0)
            throw std::runtime_error(install.output.toStdString());
    }
    ~BinlogServer()
    {
        // Asks the server to shut down and waits up to 30 seconds before the folder beneath it is
        // removed.
        server.terminate();
        server.waitForFinished(30000);
    }

    /// A connection to the suite's database, as root or as the suite's account.
    std::unique_ptr<Connection> connect(bool asRoot) const
    {
        // Root's settings with only the user and password swapped, so both kinds of connection
        // reach the same host, port and database.
        vtl::db::ConnectionSettings settings = admin;
        if (!asRoot) {
            const vtl::db::ConnectionSettings suite = vtl::test::suiteAccountSettings();
            settings.user = suite.user;
            settings.password = suite.password;
        }
        auto connection = std::make_unique<Connection>(settings);
        connection->open();
        return connection;
    }

    QTemporaryDir folder;
    QProcess server;
    vtl::db::ConnectionSettings admin;

private:
    static void run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        process.waitForFinished(-1);
        // A nonzero exit throws with the program's merged output, which stops the constructor.
        if (process.exitCode() != 0)
            throw std::runtime_error((program + QStringLiteral(": ") + QString::fromUtf8(process.readAll())).toStdString());
    }
};

class BinaryLog : public ::testing::Test
{
protected:
    // One server serves every test of the suite; a failed start throws out of the suite's setup.
    static void SetUpTestSuite() { server = std::make_unique<BinlogServer>(); }
    static void TearDownTestSuite() { server.reset(); }
    static inline std::unique_ptr<BinlogServer> server;
};

// The suite's account only reads the triggers, so a binary log asks nothing of it: receipt
// finds its triggers in order or names the one that differs, and the administrator's
// scripts/db-install --triggers, which may write triggers under a binary log, mends it.
TEST_F(BinaryLog, ReceiptChecksItsStockTriggersWithoutTheServerOption)
{
    // Against the freshly installed triggers, the check must pass.
    EXPECT_NO_THROW(receipt::checkStockTriggers(*server->connect(false)));

    auto root = server->connect(true);
    // With an empty sql_mode, the recreated trigger keeps its body and differs from the installed
    // one only in the mode stored with it.
    root->exec(QStringLiteral("set session sql_mode = ''"));
    // Builds a CREATE OR REPLACE statement from the trigger's own action_statement, then runs that
    // text as UTF-8 bytes.
    root->execBound(root->selectValue(QStringLiteral(
                                          "select concat('CREATE OR REPLACE TRIGGER `vtl_del_det_before_update` BEFORE "
                                          "UPDATE ON `vtl_del_det` FOR EACH ROW ', action_statement) from "
                                          "information_schema.triggers where trigger_schema = database() and "
                                          "trigger_name = 'vtl_del_det_before_update'"))
                        .toString()
                        .toUtf8());
    try {
        receipt::checkStockTriggers(*server->connect(false));
        // Reaching this line means the check accepted a trigger stored under another mode.
        ADD_FAILURE() << "a trigger under another mode passed";
    } catch (const std::runtime_error &e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.contains(QStringLiteral("the trigger vtl_del_det_before_update on vtl_del_det differs")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("scripts/db-install --triggers"))) << text.toStdString();
    }

    // The administrator's run of the script rewrites the triggers, after which the same check
    // passes again.
    const ScriptRun mend = runScript(QStringLiteral("db-install"), server->admin, {QStringLiteral("--triggers")});
    ASSERT_EQ(mend.exitCode, 0) << mend.output.toStdString();
    EXPECT_NO_THROW(receipt::checkStockTriggers(*server->connect(false)));
}

// analyzes, started as a process under the suite's account on such a server, reads its
// triggers there too: a changed one is named, and nothing is changed. (A process of its own:
// its window's generated class shares a name with receipt's, linked into this test.)
TEST_F(BinaryLog, AnalyzesChecksItsArchiveTriggersWithoutTheServerOption)
{
    auto root = server->connect(true);
    // Replaces the archive trigger with another body, which the program must name and not rewrite.
    root->exec(QStringLiteral("create or replace trigger vtl_per_analyzes_before_update before update on "
                              "vtl_per_analyzes for each row set @x = 1"));
    // Lists trigger names with their creation times; an unchanged list shows that the program
    // recreated no trigger.
    const QString triggers = QStringLiteral("select group_concat(trigger_name, ' ', created order by trigger_name) "
                                            "from information_schema.triggers where trigger_schema = database()");
    const QString before = root->selectValue(triggers).toString();

    QTemporaryDir folder;
    // The suite account's settings, taken from an opened connection so that they are the ones that
    // log in.
    const vtl::db::ConnectionSettings s = server->connect(false)->settings();
    QProcess analyzes;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the windowed program start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    analyzes.setProcessEnvironment(environment);
    analyzes.setWorkingDirectory(folder.path());
    // The command line is built as the programs build one another's, and mid(1) drops its first
    // element, the program itself.
    analyzes.start(QDir(qEnvironmentVariable("VTL_PROGRAM_DIR")).filePath(QStringLiteral("analyzes")),
                   vtl::splitCommandLine(vtl::startlineHead(QStringLiteral("analyzes")) +
                                         vtl::connectionargs(s.database, s.user, s.password, s.host, s.port))
                       .mid(1));
    ASSERT_TRUE(analyzes.waitForStarted(10000));
    QString said;
    const QDeadlineTimer deadline(60000);
    // Gathers error output until the hint appears, 60 seconds pass, or the process stops running.
    while (!said.contains(QLatin1String("scripts/db-install --triggers")) && !deadline.hasExpired() &&
           analyzes.state() == QProcess::Running) {
        analyzes.waitForReadyRead(200);
        said += QString::fromUtf8(analyzes.readAllStandardError());
    }
    // The process is ended whether or not it stopped by itself, before the gathered output is
    // checked.
    analyzes.kill();
    analyzes.waitForFinished(10000);
    EXPECT_TRUE(said.contains(QLatin1String("the trigger vtl_per_analyzes_before_update on vtl_per_analyzes differs")))
        << said.toStdString();
    EXPECT_EQ(root->selectValue(triggers).toString(), before);

    // Restores the archive trigger that this test changed, so that it no longer differs for
    // whatever runs next.
    const ScriptRun mend = runScript(QStringLiteral("db-install"), server->admin, {QStringLiteral("--triggers")});
    ASSERT_EQ(mend.exitCode, 0) << mend.output.toStdString();
}

} // namespace
