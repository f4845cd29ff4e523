#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace vtl::db {

class Connection;

/// A trigger as a trigger file of db/ defines it.
struct TriggerDefinition
{
    QString name;
    QString timing; ///< BEFORE or AFTER
    QString event;  ///< INSERT, UPDATE or DELETE
    QString table;
    QString body;   ///< the text after FOR EACH ROW
};

/// The triggers a script defines whose statements end in "//" (the trigger files of db/, with
/// or without their DELIMITER lines); its other statements are left out.
QList<TriggerDefinition> triggerDefinitions(const QString &script);

/// What the database holds against the triggers a program relies on.
struct TriggerFinding
{
    enum class Kind { Missing, Changed, Foreign };
    Kind kind;
    QString name;
    QString table;
};

/// The mode scripts/db-install creates every trigger under.
extern const char installedSqlMode[];

/// Compares the triggers the database has on each table of `expected` with `expected`: one of
/// them missing, one that differs in timing, event, body or mode, and one that no definition
/// names. It reads through vtl_triggers_of (the suite's account may not read the triggers
/// themselves) and changes nothing.
QList<TriggerFinding> compareTriggers(Connection &connection, const QList<TriggerDefinition> &expected);

} // namespace vtl::db
