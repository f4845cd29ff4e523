#pragma once
#include "common/db/triggercheck.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vtl {

/// The user's message for triggers that are not as a program needs them: `what` (whose
/// triggers), each finding by name and table, that nothing was changed, how an administrator
/// mends it (scripts/db-install --triggers) and `consequence` (what the program does until then).
QString triggerNotice(const QString &what, const QList<db::TriggerFinding> &findings, const QString &consequence);

/// The triggers on `table` that the script files embedded as `resources` define, in their
/// order; throws when a file cannot be read.
QList<db::TriggerDefinition> embeddedTriggers(const QStringList &resources, const QString &table);

/// Compares the database's triggers with `expected` (compareTriggers, which changes nothing):
/// nothing when they are in order, else the user's message of triggerNotice(), which also goes
/// to standard error for the administrator's log.
std::optional<QString> triggerTrouble(db::Connection &connection, const QList<db::TriggerDefinition> &expected,
                                      const QString &what, const QString &consequence);

} // namespace vtl
