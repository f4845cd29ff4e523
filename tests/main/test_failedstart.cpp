#include "common/commandline.h"
#include "common/options.h"
#include "tests/support/testdatabase.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A module as the main program starts it: its name and the tail after connectionargs.
struct ProgramCase
{
    const char *program;
    const char *tail;
};

void PrintTo(const ProgramCase &c, std::ostream *out) { *out << c.program; }

quint16 refusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when the probe goes
}

class FailedStart : public ::testing::TestWithParam<ProgramCase>
{
protected:
    /// Starts the program on `settings` in a folder of its own (no config.ini: English).
    void start(QProcess &process, const vtl::db::ConnectionSettings &settings)
    {
        const QString setUser = vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), 1}}));
        const QString line = vtl::startlineHead(QString::fromLatin1(GetParam().program)) +
            vtl::connectionargs(settings.database, settings.user, settings.password, settings.host, settings.port) +
            setUser + QString::fromLatin1(GetParam().tail);
        QStringList arguments = vtl::splitCommandLine(line);
        arguments.removeFirst();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        process.start(QDir(qEnvironmentVariable("VTL_PROGRAM_DIR")).filePath(QString::fromLatin1(GetParam().program)),
                      arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    /// Standard error once it holds `text` (up to 60 s), the process still running.
    static QString waitFor(QProcess &process, const QString &text)
    {
        QString seen;
        const QDeadlineTimer deadline(60000);
        while (!seen.contains(text) && !deadline.hasExpired() && process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            seen += QString::fromUtf8(process.readAllStandardError());
        }
        return seen;
    }

    QTemporaryDir folder;
};

// Started for an unknown database and for a port where no server listens, every program
// shows the server's text and stays up (its window opens without a working connection).
TEST_P(FailedStart, ShowsTheServersTextAndStaysUp)
{
    vtl::db::ConnectionSettings unknown = vtl::test::serverSettings(QStringLiteral("vtl_no_such_database"));
    vtl::db::ConnectionSettings refused = vtl::test::serverSettings(QStringLiteral("vtl"));
    refused.port = refusedPort();
    const struct
    {
        vtl::db::ConnectionSettings settings;
        QString text;
    } cases[] = {{unknown, QStringLiteral("Unknown database 'vtl_no_such_database'")},
                 {refused, QStringLiteral("Can't connect to server on '%1'").arg(refused.host)}};
    QProcess processes[2];
    for (int i = 0; i < 2; ++i)
        start(processes[i], cases[i].settings);
    for (int i = 0; i < 2; ++i) {
        const QString seen = waitFor(processes[i], cases[i].text);
        EXPECT_TRUE(seen.contains(cases[i].text)) << seen.toStdString();
        // A message box is up; the program neither aborted nor ended.
        QThread::msleep(300);
        EXPECT_EQ(processes[i].state(), QProcess::Running)
            << "exit code " << processes[i].exitCode() << ": " << seen.toStdString();
        EXPECT_FALSE(seen.contains(QLatin1String("terminate called"))) << seen.toStdString();
        processes[i].kill();
        processes[i].waitForFinished(10000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FailedStart,
    ::testing::Values(ProgramCase{"receipt", " -t 1"}, ProgramCase{"receiptfix", " -t 1"},
                      ProgramCase{"sales", " -t 0"}, ProgramCase{"salesfix", " -t 0"},
                      ProgramCase{"protocol", " -t 0"}, ProgramCase{"printdock", " -i 0 -a 1"},
                      ProgramCase{"listdesk", " -i 1"}, ProgramCase{"orders", ""},
                      ProgramCase{"payments", ""}, ProgramCase{"expenses", ""}, ProgramCase{"rights", ""},
                      ProgramCase{"reportdesk", " -s 401 -e 1"}, ProgramCase{"analyzes", ""}),
    [](const auto &info) { return std::string(info.param.program); });

} // namespace
