#pragma once
#include "common/db/error.h"
#include "common/db/sqltext.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>

typedef struct st_mysql MYSQL;

namespace vtl::db {

struct ConnectionSettings
{
    QString host;
    int port = 3307;
    QString user;
    QString password;
    QString database;
};

/// One session with the MariaDB/MySQL server over Connector/C, text protocol,
/// UTF-8. Every failure throws Error with the server's own message.
class Connection
{
public:
    Connection() = default;
    explicit Connection(const ConnectionSettings &settings) : m_settings(settings) {}
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setSettings(const ConnectionSettings &settings) { m_settings = settings; }
    const ConnectionSettings &settings() const { return m_settings; }

    /// Runs after every successful open (the program's preamble: "SET autocommit=1" ...),
    /// also when a lost session is reopened. When it throws, the connection is closed
    /// again and the error passed on.
    void setAfterConnect(std::function<void(Connection &)> hook) { m_afterConnect = std::move(hook); }

    /// Connects with the settings; an open connection is closed first, so a
    /// changed setting takes effect, and the statements kept by execForSession()
    /// are forgotten. An empty host or port 0 means the client library's default.
    void open();
    void close();
    /// Open, or lost and to be reopened at the next statement.
    bool isOpen() const { return m_mysql != nullptr || m_lost; }
    /// The server closed the session (Error::connectionLost()); the next statement
    /// reopens it.
    bool isLost() const { return m_lost; }

    /// The live handle: a session that was lost is reopened first with the same
    /// settings, the after-connect hook and the statements kept by execForSession(),
    /// in their order. The statement that met the loss is not repeated (it may have
    /// been committed): its error reached the caller. A reopen that cannot reach the
    /// server is tried again for the reconnection window (a proxy in front of a cluster
    /// needs a moment to send new sessions to the next server); after it its error is
    /// thrown and the next statement tries again. Throws when not open.
    MYSQL *session();

    /// How long a reopen keeps trying to reach the server (10 s unless set).
    void setReconnectWindow(std::chrono::milliseconds window) { m_reconnectWindow = window; }
    /// Told true before a reopen starts waiting for the server and false after it, in
    /// every connection of the program: the program shows that it is busy meanwhile.
    static void setReconnectWaitHook(std::function<void(bool waiting)> hook);

    /// After a loss: reopens the session and waits, at most the reconnection window,
    /// until the server runs no statement of the lost session any more, so that what
    /// that statement stored, or not, can be read now. Throws when the server cannot be
    /// reached.
    void settleLostSession();

    /// Sends one statement (already bound) on the live session (see session()) and returns
    /// the handle, its results to be read. Sent outside a transaction, a statement the server
    /// refused whole and asks to have again is sent again: while a cluster's node is not ready
    /// (for the reconnection window, the program shown busy) and after a deadlock (a few
    /// times). Any other failure is thrown.
    MYSQL *send(const QByteArray &statement);

    /// Runs one statement with its :NAME parameters bound and consumes every
    /// result it returns, so a CALL leaves nothing pending.
    void exec(const QString &sql, const Params &params = {});
    void exec(const SqlText &sql, const Params &params = {});
    /// Runs a statement that sets up the program's session (a user variable of its
    /// setscript) and keeps it, so that a reopened session gets it again.
    void execForSession(const QString &statement);
    /// First column of the first row, a null QVariant when there is no row.
    QVariant selectValue(const QString &sql, const Params &params = {});

    /// Sends statement bytes as they are (already bound) and consumes every result.
    void execBound(const QByteArray &statement);

    quint64 lastInsertId() const;
    /// Rows changed by the last statement.
    quint64 affectedRows() const { return m_affectedRows; }

    /// `text` escaped for a quoted literal with the connection's character set; a lost
    /// session is reopened first (see session()).
    QByteArray escape(const QByteArray &text) const;
    /// The SQL literal of a value: numbers as numbers, text escaped and quoted,
    /// dates quoted (an invalid QDate is the zero date '0000-00-00'), NULL.
    QByteArray literal(const QVariant &value) const;
    /// The statement with its parameters bound from `params` (missing ones are NULL).
    QByteArray bind(const SqlText &sql, const Params &params) const;

    /// The raw handle, for benchmarks and the query's result reading; null when closed.
    MYSQL *handle() const { return m_mysql; }

    /// The Error for the handle's last failure.
    Error lastError(const QByteArray &statement = {}) const;
    /// The Error for the handle's last failure of `statement`; when it says that the
    /// session is gone, the handle is closed and the next statement reopens it.
    Error failure(const QByteArray &statement);
    /// Throws unless open.
    void checkOpen() const;

private:
    void connect();
    void reopen();
    void drainResults(const QByteArray &statement);

    ConnectionSettings m_settings;
    std::function<void(Connection &)> m_afterConnect;
    QStringList m_session;
    MYSQL *m_mysql = nullptr;
    bool m_lost = false;
    /// The server's id of the session that was lost last, 0 when none.
    quint64 m_lostSessionId = 0;
    std::chrono::milliseconds m_reconnectWindow{10000};
    quint64 m_affectedRows = 0;
};

} // namespace vtl::db
