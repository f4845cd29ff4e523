#include "common/db/connection.h"

#include "common/db/decimal.h"
#include "common/db/fieldtype.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <mysql.h>

namespace vtl::db {

namespace {

std::function<void(bool)> &reconnectWaitHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

// Between two tries of a reopen: short enough that a proxy's switch to the next server is
// met at once, long enough not to flood a server that is starting.
constexpr int reconnectPauseMs = 200;

// Refusals after which the server holds nothing of a statement sent outside a transaction,
// and which say to send it again: a cluster node outside the primary component while the
// cluster forms again ("WSREP has not yet prepared node for application use"), and a deadlock
// or a cluster's conflict, which roll back the whole transaction.
constexpr unsigned nodeNotReady = 1047;
constexpr unsigned deadlock = 1213;
// A deadlock that a routine could not take back itself (the cluster aborts it from outside).
constexpr int deadlockTries = 5;

// Tells the program's hook once that a statement waits for the server, and once that it is
// over, when the wait ends in any way.
class WaitNotice
{
public:
    WaitNotice() = default;
    WaitNotice(const WaitNotice &) = delete;
    WaitNotice &operator=(const WaitNotice &) = delete;
    ~WaitNotice() { set(false); }

    void set(bool waiting)
    {
        if (m_waiting != waiting && reconnectWaitHook())
            reconnectWaitHook()(waiting);
        m_waiting = waiting;
    }

private:
    bool m_waiting = false;
};

bool inTransaction(MYSQL *mysql)
{
    unsigned status = 0;
    mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_STATUS, &status);
    return status & SERVER_STATUS_IN_TRANS;
}

} // namespace

Connection::~Connection() { close(); }

void Connection::setReconnectWaitHook(std::function<void(bool waiting)> hook)
{
    reconnectWaitHook() = std::move(hook);
}

void Connection::open()
{
    m_session.clear();
    m_lostSessionId = 0;
    connect();
}

void Connection::connect()
{
    close();
    MYSQL *mysql = mysql_init(nullptr);
    if (!mysql)
        throw Error(QStringLiteral("Out of memory while connecting to the database"));
    // utf8mb4 is the full UTF-8; a preamble's "SET NAMES utf8" may narrow the session later.
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A server that does not answer at all fails the try instead of holding the window.
    const unsigned connectTimeout = 10;
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    const QByteArray host = m_settings.host.toUtf8();
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    const QByteArray database = m_settings.database.toUtf8();
    if (!mysql_real_connect(mysql, host.isEmpty() ? nullptr : host.constData(),
                            user.isEmpty() ? nullptr : user.constData(),
                            password.isEmpty() ? nullptr : password.constData(),
                            database.isEmpty() ? nullptr : database.constData(),
                            unsigned(qMax(0, m_settings.port)), nullptr, CLIENT_MULTI_RESULTS)) {
        Error error(QString::fromUtf8(mysql_error(mysql)), mysql_errno(mysql),
                    QString::fromLatin1(mysql_sqlstate(mysql)));
        mysql_close(mysql);
        throw error;
    }
    m_mysql = mysql;
    m_lost = false;
    try {
        if (m_afterConnect)
            m_afterConnect(*this);
        for (const QString &statement : m_session)
            execBound(statement.toUtf8());
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    m_lost = false;
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
}

MYSQL *Connection::session()
{
    if (m_lost)
        reopen();
    checkOpen();
    return m_mysql;
}

void Connection::reopen()
{
    const QDeadlineTimer deadline(m_reconnectWindow);
    // A try that is lost itself says nothing about the session that was lost first.
    const quint64 lostSessionId = m_lostSessionId;
    WaitNotice notice;
    while (true) {
        try {
            connect();
            m_lostSessionId = lostSessionId;
            return;
        } catch (const Error &error) {
            // Still lost: the next statement tries again.
            m_lost = true;
            if (!error.connectionLost() || deadline.hasExpired())
                throw;
        } catch (...) {
            m_lost = true;
            throw;
        }
        notice.set(true);
        QThread::msleep(ulong(std::clamp<qint64>(deadline.remainingTime(), 1, reconnectPauseMs)));
    }
}

MYSQL *Connection::send(const QByteArray &statement)
{
    const QDeadlineTimer deadline(m_reconnectWindow);
    WaitNotice notice;
    for (int attempt = 1;; ++attempt) {
        MYSQL *mysql = session();
        // Within a transaction a refusal may have taken back the statements before this one
        // too: the caller must know.
        const bool withinTransaction = inTransaction(mysql);
        if (mysql_real_query(mysql, statement.constData(), statement.size()) == 0)
            return mysql;
        const unsigned code = mysql_errno(mysql);
        const bool sendAgain = !withinTransaction
                               && ((code == nodeNotReady && !deadline.hasExpired())
                                   || (code == deadlock && attempt < deadlockTries));
        if (!sendAgain)
            throw failure(statement);
        if (code == nodeNotReady) {
            notice.set(true);
            QThread::msleep(ulong(std::clamp<qint64>(deadline.remainingTime(), 1, reconnectPauseMs)));
        } else {
            // Apart, so that the statements that met do not meet again.
            QThread::msleep(1 + QRandomGenerator::global()->bounded(20u * unsigned(attempt)));
        }
    }
}

void Connection::settleLostSession()
{
    session();
    if (m_lostSessionId == 0)
        return;
    // A statement the server still runs for the lost session may commit after the loss
    // was reported; a session that sleeps has finished its statement.
    const QDeadlineTimer deadline(m_reconnectWindow);
    const Params params{{QStringLiteral("ID"), m_lostSessionId}};
    while (selectValue(QStringLiteral("select count(*) from information_schema.processlist "
                                      "where id=:ID and command<>'Sleep'"),
                       params)
               .toLongLong()
           > 0
           && !deadline.hasExpired())
        QThread::msleep(50);
    m_lostSessionId = 0;
}

void Connection::checkOpen() const
{
    if (!m_mysql)
        throw Error(QStringLiteral("Not connected to the database"));
}

Error Connection::lastError(const QByteArray &statement) const
{
    return Error(QString::fromUtf8(mysql_error(m_mysql)), mysql_errno(m_mysql),
                 QString::fromLatin1(mysql_sqlstate(m_mysql)), QString::fromUtf8(statement));
}

Error Connection::failure(const QByteArray &statement)
{
    Error error = lastError(statement);
    if (error.connectionLost()) {
        m_lostSessionId = mysql_thread_id(m_mysql);
        close();
        m_lost = true;
    }
    return error;
}

void Connection::drainResults(const QByteArray &statement)
{
    // A CALL answers with a status result after its own results; all of them
    // must be read or the next statement fails with "Commands out of sync".
    quint64 affected = 0;
    int status = 0;
    do {
        if (MYSQL_RES *result = mysql_store_result(m_mysql))
            mysql_free_result(result);
        else if (mysql_field_count(m_mysql) != 0)
            throw failure(statement);
        my_ulonglong rows = mysql_affected_rows(m_mysql);
        if (rows != my_ulonglong(-1))
            affected = rows;
        status = mysql_next_result(m_mysql);
        if (status > 0)
            throw failure(statement);
    } while (status == 0);
    m_affectedRows = affected;
}

void Connection::execBound(const QByteArray &statement)
{
    send(statement);
    drainResults(statement);
}

void Connection::exec(const SqlText &sql, const Params &params)
{
    // Binding escapes with the live session's character set.
    session();
    execBound(bind(sql, params));
}

void Connection::exec(const QString &sql, const Params &params) { exec(SqlText(sql), params); }

void Connection::execForSession(const QString &statement)
{
    execBound(statement.toUtf8());
    m_session.append(statement);
}

QVariant Connection::selectValue(const QString &sql, const Params &params)
{
    session();
    const QByteArray statement = bind(SqlText(sql), params);
    send(statement);
    QVariant value;
    MYSQL_RES *result = mysql_store_result(m_mysql);
    if (!result && mysql_field_count(m_mysql) != 0)
        throw failure(statement);
    if (result) {
        MYSQL_ROW row = mysql_fetch_row(result);
        if (row && mysql_num_fields(result) > 0 && row[0]) {
            const MYSQL_FIELD *field = mysql_fetch_field_direct(result, 0);
            value = decodeValue(fieldTypeOf(field->type, field->flags, field->charsetnr), row[0],
                                qsizetype(mysql_fetch_lengths(result)[0]));
        }
        mysql_free_result(result);
    }
    // The remaining results of a CALL.
    while (true) {
        int status = mysql_next_result(m_mysql);
        if (status > 0)
            throw failure(statement);
        if (status != 0)
            break;
        if (MYSQL_RES *more = mysql_store_result(m_mysql))
            mysql_free_result(more);
    }
    return value;
}

quint64 Connection::lastInsertId() const
{
    checkOpen();
    return mysql_insert_id(m_mysql);
}

QByteArray Connection::escape(const QByteArray &text) const
{
    // Escaping belongs to the next statement: a lost session is reopened for it (windows
    // bind values of their own before they send a statement). No Connection is const itself.
    if (m_lost)
        const_cast<Connection *>(this)->session();
    checkOpen();
    QByteArray out(text.size() * 2 + 1, Qt::Uninitialized);
    unsigned long length = mysql_real_escape_string(m_mysql, out.data(), text.constData(), text.size());
    out.truncate(qsizetype(length));
    return out;
}

namespace {

QByteArray quoted(const QByteArray &escapedText)
{
    QByteArray out;
    out.reserve(escapedText.size() + 2);
    out.append('\'').append(escapedText).append('\'');
    return out;
}

QByteArray timeText(const QTime &time)
{
    return time.toString(time.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss")).toLatin1();
}

} // namespace

QByteArray Connection::literal(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QByteArrayLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::SChar:
        return QByteArray::number(value.toLongLong());
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QByteArray::number(value.toULongLong());
    case QMetaType::Double: case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return QByteArrayLiteral("NULL");
        return QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? quoted(date.toString(Qt::ISODate).toLatin1()) : QByteArrayLiteral("'0000-00-00'");
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        return time.isValid() ? quoted(timeText(time)) : QByteArrayLiteral("NULL");
    }
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid())
            return QByteArrayLiteral("'0000-00-00 00:00:00'");
        return quoted(dateTime.date().toString(Qt::ISODate).toLatin1() + ' ' + timeText(dateTime.time()));
    }
    case QMetaType::QByteArray:
        return quoted(escape(value.toByteArray()));
    case QMetaType::QString:
        return quoted(escape(value.toString().toUtf8()));
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString().toLatin1();
    if (!value.canConvert<QString>())
        throw Error(QStringLiteral("A value of type %1 cannot be a statement parameter")
                        .arg(QString::fromLatin1(value.typeName())));
    return quoted(escape(value.toString().toUtf8()));
}

QByteArray Connection::bind(const SqlText &sql, const Params &params) const
{
    const QStringList &names = sql.names();
    return sql.bind([&](int i) { return literal(paramValue(params, names[i])); });
}

} // namespace vtl::db
