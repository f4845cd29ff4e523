#pragma once
#include "common/db/error.h"
#include "common/db/sqltext.h"

#include <QString>
#include <QStringList>
#include <QVariant>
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
    /// been committed): its error reached the caller. When reopening fails, its error
    /// is thrown and the next statement tries again. Throws when not open.
    MYSQL *session();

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

    /// `text` escaped for a quoted literal with the connection's character set.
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
    void drainResults(const QByteArray &statement);

    ConnectionSettings m_settings;
    std::function<void(Connection &)> m_afterConnect;
    QStringList m_session;
    MYSQL *m_mysql = nullptr;
    bool m_lost = false;
    quint64 m_affectedRows = 0;
};

} // namespace vtl::db
