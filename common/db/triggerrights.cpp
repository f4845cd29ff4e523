/*
 * Recognises the server's refusal to let an account create or drop triggers while it writes a
 * binary log, and builds the user's message for that refusal, naming the account as the server
 * reports it.
 */
#include "common/db/triggerrights.h"

#include "common/db/connection.h"
#include "common/db/error.h"

namespace vtl::db {

namespace {

constexpr unsigned binlogCreateNeedsSuper = 1419;

} // namespace

bool isBinlogTriggerRefusal(const Error &error) { return error.code() == binlogCreateNeedsSuper; }

QString binlogTriggerMessage(Connection &connection, const QString &what, const QString &otherRemedy,
                             const Error &error)
{
    // The account from the settings is the fallback; current_user() replaces it with the account
    // the server actually matched, and if that query fails the fallback stays.
    QString account = connection.settings().user;
    try {
        account = connection.selectValue(QStringLiteral("select current_user()")).toString();
    } catch (const Error &) {
        // The name of the settings says enough when the server cannot say more.
    }
    // An empty otherRemedy leaves "can let the account…"; a non-empty one such as "grant SUPER"
    // reads "can grant SUPER, or let the account…".
    return QStringLiteral("%1: the database account %2 may not create or drop triggers while the server writes a "
                          "binary log (%3). An administrator can %4let the account do so by starting the server "
                          "with log_bin_trust_function_creators=1.")
        .arg(what, account, error.message(), otherRemedy.isEmpty() ? QString() : otherRemedy + QStringLiteral(", or "));
}

} // namespace vtl::db
