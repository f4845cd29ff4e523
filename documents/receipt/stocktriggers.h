#pragma once
#include <QStringList>

namespace vtl::db {
class Connection;
}

namespace receipt {

/// How long receipt waits to replace a stock trigger while other connections use the receipt
/// lines, before it gives up.
inline constexpr int triggerLockWaitSeconds = 3;

/// Runs the statements of the receipt trigger script on `connection`: those that are no
/// trigger (the mode the triggers are created under) as they are, each trigger only when the
/// database's trigger of that name differs from it (timing, event, table, body or mode).
/// Replacing a trigger locks the receipt lines for a moment; when other connections keep them
/// busy beyond triggerLockWaitSeconds it gives up with a message that says so. The session's
/// mode and lock wait are as before afterwards.
void ensureStockTriggers(vtl::db::Connection &connection, const QStringList &statements);

} // namespace receipt
