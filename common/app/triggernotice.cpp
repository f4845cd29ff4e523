/*
 * Turns trigger findings into the user's message and reads the expected triggers from embedded
 * script files; triggerTrouble joins the two steps, comparing a connection's triggers with the
 * expected list and reporting only when something differs.
 */
#include "common/app/triggernotice.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>

namespace vtl {

namespace {

QString finding(const db::TriggerFinding &found)
{
    // Each finding kind has its own translated sentence with the trigger's name and table filled
    // in; a kind outside the three gives an empty string.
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
    // The findings are joined with "; ", so two read like "the trigger a on t is missing; the
    // trigger b on t is not one of the suite's".
    return QCoreApplication::translate("triggers",
                                       "%1: %2. Nothing was changed. An administrator mends this with "
                                       "scripts/db-install --triggers (as the database server's administrator). %3",
                                       "triggers.notice.message")
        .arg(what, found.join(QStringLiteral("; ")), consequence);
}

QList<db::TriggerDefinition> embeddedTriggers(const QStringList &resources, const QString &table)
{
    QList<db::TriggerDefinition> triggers;
    // Files are read in the given order and each file's triggers kept in their order; the first
    // file that cannot be opened throws with its error text.
    for (const QString &resource : resources) {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        for (const db::TriggerDefinition &trigger : db::triggerDefinitions(QString::fromUtf8(file.readAll()))) {
            if (trigger.table == table)
                triggers.append(trigger);
        }
    }
    return triggers;
}

std::optional<QString> triggerTrouble(db::Connection &connection, const QList<db::TriggerDefinition> &expected,
                                      const QString &what, const QString &consequence)
{
    const QList<db::TriggerFinding> findings = db::compareTriggers(connection, expected);
    // No findings: nothing is logged and no message is returned.
    if (findings.isEmpty())
        return std::nullopt;
    const QString notice = triggerNotice(what, findings, consequence);
    qWarning("%s", qUtf8Printable(notice));
    return notice;
}

} // namespace vtl
