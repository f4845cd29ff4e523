#pragma once
#include "common/db/triggercheck.h"

#include <QList>
#include <QString>

namespace vtl {

/// The user's message for triggers that are not as a program needs them: `what` (whose
/// triggers), each finding by name and table, that nothing was changed, how an administrator
/// mends it (scripts/db-install --triggers) and `consequence` (what the program does until then).
QString triggerNotice(const QString &what, const QList<db::TriggerFinding> &findings, const QString &consequence);

} // namespace vtl
