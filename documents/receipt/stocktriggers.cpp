#include "documents/receipt/stocktriggers.h"

#include "common/db/connection.h"
#include "common/db/error.h"
#include "common/db/query.h"
#include "common/db/triggerrights.h"

#include <QRegularExpression>

#include <optional>
#include <stdexcept>

namespace receipt {

namespace {

constexpr unsigned lockWaitTimeout = 1205;
constexpr unsigned noSuchTrigger = 1360;

struct TriggerStatement
{
    QString name;
    QString timing;
    QString event;
    QString table;
    QString body;
};

// The script's "CREATE OR REPLACE TRIGGER ..." as well as the server's own text of a trigger,
// "CREATE DEFINER=... TRIGGER ...".
std::optional<TriggerStatement> triggerStatement(const QString &statement)
{
    static const QRegularExpression create(
        QStringLiteral("^CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:DEFINER\\s*=\\s*\\S+\\s+)?TRIGGER\\s+`?(\\w+)`?\\s+"
                       "(BEFORE|AFTER)\\s+(INSERT|UPDATE|DELETE)\\s+ON\\s+`?(\\w+)`?\\s+FOR\\s+EACH\\s+ROW\\s+(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = create.match(statement);
    if (!match.hasMatch())
        return std::nullopt;
    return TriggerStatement{match.captured(1), match.captured(2).toUpper(), match.captured(3).toUpper(),
                            match.captured(4), match.captured(5)};
}

// The database's trigger of that name has the statement's timing, event, table and body and
// the session's current mode. SHOW CREATE TRIGGER reads the trigger's own definition, with no
// temporary table as information_schema needs.
bool inPlace(vtl::db::Connection &connection, const TriggerStatement &trigger)
{
    vtl::db::Query existing(&connection);
    existing.setSql(QStringLiteral("show create trigger `%1`").arg(trigger.name));
    try {
        existing.open();
    } catch (const vtl::db::Error &e) {
        if (e.code() == noSuchTrigger)
            return false;
        throw;
    }
    if (existing.isEmpty())
        return false;
    const std::optional<TriggerStatement> stored =
        triggerStatement(existing.field(QStringLiteral("SQL Original Statement")).toString());
    const QString mode = connection.selectValue(QStringLiteral("select @@session.sql_mode")).toString();
    return stored && stored->name == trigger.name && stored->timing == trigger.timing &&
           stored->event == trigger.event && stored->table == trigger.table && stored->body == trigger.body &&
           existing.field(QStringLiteral("sql_mode")).toString() == mode;
}

void replace(vtl::db::Connection &connection, const QString &statement, const TriggerStatement &trigger)
{
    try {
        connection.execBound(statement.toUtf8());
    } catch (const vtl::db::Error &e) {
        if (vtl::db::isBinlogTriggerRefusal(e))
            throw std::runtime_error(
                vtl::db::binlogTriggerMessage(
                    connection,
                    QStringLiteral("The stock trigger %1 of the receipt lines must be brought up to date").arg(trigger.name),
                    QStringLiteral("re-create the triggers as root (scripts/db-install --triggers)"), e)
                    .toStdString());
        if (e.code() != lockWaitTimeout)
            throw;
        throw std::runtime_error(
            QStringLiteral("The stock trigger %1 of the receipt lines must be brought up to date, but other "
                           "connections kept the receipt lines busy for %2 seconds (%3). Start receipt again "
                           "when they are done.")
                .arg(trigger.name)
                .arg(triggerLockWaitSeconds)
                .arg(e.message())
                .toStdString());
    }
}

} // namespace

void ensureStockTriggers(vtl::db::Connection &connection, const QStringList &statements)
{
    const QVariant mode = connection.selectValue(QStringLiteral("select @@session.sql_mode"));
    const QVariant lockWait = connection.selectValue(QStringLiteral("select @@session.lock_wait_timeout"));
    const vtl::db::Params previous{{QStringLiteral("MODE"), mode}, {QStringLiteral("WAIT"), lockWait}};
    try {
        connection.exec(QStringLiteral("set session lock_wait_timeout = :WAIT"),
                        {{QStringLiteral("WAIT"), triggerLockWaitSeconds}});
        for (const QString &statement : statements) {
            const std::optional<TriggerStatement> trigger = triggerStatement(statement);
            if (!trigger)
                connection.execBound(statement.toUtf8());
            else if (!inPlace(connection, *trigger))
                replace(connection, statement, *trigger);
        }
    } catch (...) {
        connection.exec(QStringLiteral("set session sql_mode = :MODE, lock_wait_timeout = :WAIT"), previous);
        throw;
    }
    connection.exec(QStringLiteral("set session sql_mode = :MODE, lock_wait_timeout = :WAIT"), previous);
}

} // namespace receipt
