#pragma once
#include "common/db/connection.h"

#include <QProcessEnvironment>
#include <QString>
#include <memory>

namespace vtl::test {

using vtl::db::Connection;
using vtl::db::ConnectionSettings;

/// The server the test command started: VTL_DB_HOST, VTL_DB_PORT, VTL_DB_USER,
/// VTL_DB_PASS, defaulting to the local development server of scripts/db-server
/// (127.0.0.1:3307, root, the password in var/db-password).
ConnectionSettings serverSettings(const QString &database = {});

/// The environment for the scripts of scripts/ (VTL_DB_*) and the mariadb client
/// (MYSQL_PWD) pointed at a database.
QProcessEnvironment clientEnvironment(const ConnectionSettings &settings);

/// The preamble every program sends after connecting.
void programPreamble(Connection &connection);

/// A database of its own for one test suite, uniquely named (suites run in
/// parallel), dropped when the object goes.
class TestDatabase
{
public:
    /// Empty: nothing in it. Schema: the suite's tables, routines and seed rows
    /// (scripts/db-install). Demo: the schema and the demo data.
    enum class Content { Empty, Schema, Demo };

    explicit TestDatabase(Content content = Content::Schema);
    /// The same on another server (a PrivateServer) than the test command's.
    TestDatabase(Content content, const ConnectionSettings &on);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QString name() const { return m_name; }
    ConnectionSettings settings() const;
    /// A new open connection to this database with the program preamble
    /// (SET autocommit=1, COMMIT, SET NAMES utf8).
    std::unique_ptr<Connection> connect() const;
    /// One shared open connection to this database.
    Connection &connection();
    /// Runs an SQL file through the mariadb command-line client (DELIMITER
    /// works there); the password travels in the client's environment, never
    /// on its command line. Throws std::runtime_error with the client's output.
    void loadFile(const QString &path) const;

private:
    void install(bool demo) const;

    ConnectionSettings m_server;
    QString m_name;
    std::unique_ptr<Connection> m_shared;
};

} // namespace vtl::test
