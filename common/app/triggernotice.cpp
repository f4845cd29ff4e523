#include "common/app/triggernotice.h"

#include <QCoreApplication>

namespace vtl {

namespace {

QString finding(const db::TriggerFinding &found)
{
    switch (found.kind) {
    case db::TriggerFinding::Kind::Missing:
        return QCoreApplication::translate("triggers", "the trigger %1 on %2 is missing", "triggers.missing.message")
            .arg(found.name, found.table);
    case db::TriggerFinding::Kind::Changed:
        return QCoreApplication::translate("triggers", "the trigger %1 on %2 differs from the suite's",
                                           "triggers.changed.message")
            .arg(found.name, found.table);
    case db::TriggerFinding::Kind::Foreign:
        return QCoreApplication::translate("triggers", "the trigger %1 on %2 is not one of the suite's",
                                           "triggers.foreign.message")
            .arg(found.name, found.table);
    }
    return {};
}

} // namespace

QString triggerNotice(const QString &what, const QList<db::TriggerFinding> &findings, const QString &consequence)
{
    QStringList found;
    for (const db::TriggerFinding &f : findings)
        found << finding(f);
    return QCoreApplication::translate("triggers",
                                       "%1: %2. Nothing was changed. An administrator mends this with "
                                       "scripts/db-install --triggers (as the database server's administrator). %3",
                                       "triggers.notice.message")
        .arg(what, found.join(QStringLiteral("; ")), consequence);
}

} // namespace vtl
