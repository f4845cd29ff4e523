/*
 * Runs a throwaway database server for one test through scripts/db-server. The constructor picks a
 * port with scripts/free-port and starts the server with its data in a temporary folder, and the
 * destructor stops it. kill() ends it with SIGKILL using the pid in its pid file. Each script call
 * passes the folder, port, password and database name through the environment, and failures throw
 * std::runtime_error.
 */
#include "tests/support/privateserver.h"

#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <stdexcept>

namespace vtl::test {

namespace {

QString scriptsDir()
{
    const QString fromEnvironment = qEnvironmentVariable("VTL_SOURCE_DIR");
    // VTL_SOURCE_DIR from the environment wins over the path built in at compile time.
    return (fromEnvironment.isEmpty() ? QStringLiteral(VTL_SOURCE_DIR) : fromEnvironment) + QStringLiteral("/scripts/");
}

QString output(QProcess &process) { return QString::fromUtf8(process.readAll()).trimmed(); }

} // namespace

PrivateServer::PrivateServer()
{
    if (!m_folder.isValid())
        throw std::runtime_error("no temporary folder for a private server");
    // Suites start their servers side by side: each looks from a port of its own.
    QProcess freePort;
    // The starting point is 3400 + (pid % 400) * 2, an even number from 3400 to 4198; for example,
    // pid 12345 gives 345 * 2 + 3400 = 4090.
    freePort.start(scriptsDir() + QStringLiteral("free-port"),
                   {QString::number(3400 + QCoreApplication::applicationPid() % 400 * 2)});
    freePort.waitForFinished(10000);
    m_port = output(freePort).toInt();
    // A script that failed or printed no number makes toInt() give 0.
    if (m_port <= 0)
        throw std::runtime_error("no free port for a private server");
    start();
}

PrivateServer::~PrivateServer()
{
    try {
        stop();
    } catch (const std::exception &) {
        // The folder goes in any case.
    }
}

vtl::db::ConnectionSettings PrivateServer::settings(const QString &database) const
{
    vtl::db::ConnectionSettings settings = serverSettings(database);
    settings.port = m_port;
    return settings;
}

void PrivateServer::script(const QString &command) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VTL_DB_DIR"), m_folder.path());
    env.insert(QStringLiteral("VTL_DB_PORT"), QString::number(m_port));
    // Uses the password serverSettings() gives, so settings(), which only replaces the port, can
    // log in with it.
    env.insert(QStringLiteral("VTL_DB_PASS"), serverSettings().password);
    env.insert(QStringLiteral("VTL_DB_NAME"), QStringLiteral("vtl"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(scriptsDir() + QStringLiteral("db-server"), {command});
    // A timeout, a start failure or a nonzero exit throws, carrying the merged output.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        throw std::runtime_error(
            QStringLiteral("db-server %1 failed: %2").arg(command, output(process)).toStdString());
}

void PrivateServer::start() { script(QStringLiteral("start")); }

void PrivateServer::stop() { script(QStringLiteral("stop")); }

void PrivateServer::kill()
{
    QFile pidFile(m_folder.filePath(QStringLiteral("run/mysqld.pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("the private server has no pid file");
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
    // Signal 0 in the wait below only checks existence; it polls up to 300 times every 20 ms
    // (about 6 s) and returns quietly if the process still lives.
    if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
        throw std::runtime_error("the private server cannot be killed");
    // Gone once its pid no longer answers; the pid file stays behind, as after a crash.
    for (int i = 0; i < 300 && ::kill(pid, 0) == 0; ++i)
        QThread::msleep(20);
}

void PrivateServer::restart()
{
    stop();
    start();
}

} // namespace vtl::test
