#pragma once
#include "common/db/connection.h"

#include <QString>
#include <QTemporaryDir>

namespace vtl::test {

/// A MariaDB server of the test's own (scripts/db-server in a temporary folder, on a
/// free port of 127.0.0.1), for tests that stop or restart the server under a program.
/// It runs from construction to destruction; the folder goes with it.
class PrivateServer
{
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    /// Root on this server, with `database` chosen.
    vtl::db::ConnectionSettings settings(const QString &database = {}) const;
    void start();
    void stop();
    /// Stops and starts again on the same port and data: every session is cut.
    void restart();
    /// Ends the server with SIGKILL, as a crash would: nothing is shut down in order.
    void kill();

private:
    void script(const QString &command) const;

    QTemporaryDir m_folder;
    int m_port = 0;
};

} // namespace vtl::test
