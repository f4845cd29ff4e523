/*
 * Gives each test suite its own database on the test server. The constructor creates a uniquely
 * named utf8mb4 database and can fill it by running scripts/db-install. connect() and connection()
 * open sessions with the program preamble, loadFile() pipes SQL through the mariadb client, and
 * the destructor drops the database. Server settings come from VTL_DB_* variables with local
 * defaults, and outside programs run through run(), which throws with their output.
 */
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <stdexcept>

namespace vtl::test {

namespace {

QString sourceDir()
{
    const QString fromEnvironment = qEnvironmentVariable("VTL_SOURCE_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(VTL_SOURCE_DIR) : fromEnvironment;
}

QString environment(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

QString defaultPassword()
{
    // A missing file gives an empty password.
    QFile file(sourceDir() + QStringLiteral("/var/db-password"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

// Runs a program to its end; throws with its output when it fails.
void run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
         const QString &inputFile = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        throw std::runtime_error(QStringLiteral("%1 did not start: %2").arg(program, process.errorString()).toStdString());
    // No time limit here, unlike the 30 s allowed for starting.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 %2 failed: %3")
                                     .arg(program, arguments.join(u' '), QString::fromUtf8(process.readAll()))
                                     .toStdString());
}

} // namespace

QProcessEnvironment clientEnvironment(const ConnectionSettings &settings)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VTL_DB_HOST"), settings.host);
    env.insert(QStringLiteral("VTL_DB_PORT"), QString::number(settings.port));
    env.insert(QStringLiteral("VTL_DB_USER"), settings.user);
    env.insert(QStringLiteral("VTL_DB_PASS"), settings.password);
    env.insert(QStringLiteral("VTL_DB_NAME"), settings.database);
    // MYSQL_PWD hands the password to the mariadb client, so it stays off the command line.
    env.insert(QStringLiteral("MYSQL_PWD"), settings.password);
    return env;
}

ConnectionSettings serverSettings(const QString &database)
{
    ConnectionSettings settings;
    settings.host = environment("VTL_DB_HOST", QStringLiteral("127.0.0.1"));
    // A non-numeric VTL_DB_PORT makes toInt() give 0.
    settings.port = environment("VTL_DB_PORT", QStringLiteral("3307")).toInt();
    settings.user = environment("VTL_DB_USER", QStringLiteral("root"));
    // A VTL_DB_PASS that is set but empty stays an empty password; for the other variables, an
    // empty value falls back to the default.
    settings.password = qEnvironmentVariableIsSet("VTL_DB_PASS") ? qEnvironmentVariable("VTL_DB_PASS")
                                                                 : defaultPassword();
    settings.database = database;
    return settings;
}

void programPreamble(Connection &connection)
{
    connection.exec(QStringLiteral("SET autocommit=1"));
    connection.exec(QStringLiteral("COMMIT"));
    connection.exec(QStringLiteral("SET NAMES utf8"));
}

TestDatabase::TestDatabase(Content content) : TestDatabase(content, serverSettings()) {}

TestDatabase::TestDatabase(Content content, const ConnectionSettings &on) : m_server(on)
{
    // m_server keeps only the server; settings() adds m_name whenever a database is wanted.
    m_server.database.clear();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QString stem = program.left(20);
    for (QChar &c : stem)
        if (!c.isLetterOrNumber())
            c = u'_';
    // The stem is the first 20 characters of the program name with each non-alphanumeric one
    // turned into '_'. For example, program test-gui, pid 4711 and random 123456 give
    // vtl_t_test_gui_4711_123456. The random part runs from 0 to 999999.
    m_name = QStringLiteral("vtl_t_%1_%2_%3")
                 .arg(stem)
                 .arg(QCoreApplication::applicationPid())
                 .arg(QRandomGenerator::global()->generate() % 1000000);
    Connection server(m_server);
    server.open();
    server.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(m_name));
    if (content != Content::Empty)
        install(content == Content::Demo);
}

TestDatabase::~TestDatabase()
{
    m_shared.reset();
    try {
        Connection server(m_server);
        server.open();
        // IF EXISTS keeps a database that is already gone from failing; any other error is
        // swallowed, because a destructor must not throw.
        server.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    } catch (const std::exception &) {
        // A server that went away takes its databases with it.
    }
}

ConnectionSettings TestDatabase::settings() const
{
    ConnectionSettings settings = m_server;
    settings.database = m_name;
    return settings;
}

std::unique_ptr<Connection> TestDatabase::connect() const
{
    auto connection = std::make_unique<Connection>(settings());
    connection->setAfterConnect(programPreamble);
    connection->open();
    return connection;
}

Connection &TestDatabase::connection()
{
    // Opened on first use and kept until destruction; later calls return the same object.
    if (!m_shared)
        m_shared = connect();
    return *m_shared;
}

void TestDatabase::install(bool demo) const
{
    const QString script = sourceDir() + QStringLiteral("/scripts/db-install");
    if (!QFileInfo(script).isExecutable())
        throw std::runtime_error("scripts/db-install is missing: only TestDatabase::Content::Empty works");
    // db-install reaches the new database through the VTL_DB_* variables of clientEnvironment, and
    // gets --demo only for the demo data.
    run(script, demo ? QStringList{QStringLiteral("--demo")} : QStringList{}, clientEnvironment(settings()));
}

void TestDatabase::loadFile(const QString &path) const
{
    const ConnectionSettings s = settings();
    // --no-defaults keeps option files out and --protocol=TCP forces a network connection even for
    // a local host name; the SQL file becomes the client's standard input.
    run(QStringLiteral("mariadb"),
        {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("--default-character-set=utf8mb4"),
         QStringLiteral("-h") + s.host,
         QStringLiteral("-P") + QString::number(s.port), QStringLiteral("-u") + s.user, s.database},
        clientEnvironment(s), path);
}

} // namespace vtl::test
