#pragma once
#include "common/db/triggercheck.h"

#include <QList>

namespace vtl::db {
class Connection;
}

namespace receipt {

/// The triggers on the receipt lines that every writer of them relies on: receipt's stock
/// triggers and those that keep the stock figures, as the installer's files define them.
QList<vtl::db::TriggerDefinition> stockTriggers();

/// Compares the database's triggers on the receipt lines with stockTriggers() and changes
/// nothing: when one is missing, differs or is not the suite's, it throws the user's message
/// naming each and the administrator's remedy (the suite's account may not replace triggers).
void checkStockTriggers(vtl::db::Connection &connection);

} // namespace receipt
