/*
 * Compares the triggers a script defines with those installed on the server, table by table.
 * triggerDefinitions removes DELIMITER lines, splits the script at "//" and keeps each statement
 * that matches a CREATE TRIGGER pattern. compareTriggers groups the definitions by table and reads
 * each table's installed triggers through a Query on a stored procedure. It then reports
 * definitions with no installed trigger as Missing, those whose timing, event, sql mode or body
 * hash differ as Changed, and installed triggers that no definition names as Foreign.
 */
#include "common/db/triggercheck.h"

#include "common/db/query.h"
#include "common/db/script.h"

#include <QCryptographicHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace vtl::db {

// An installed trigger counts as the same only when it was created under exactly this sql mode;
// any other mode makes it Changed.
const char installedSqlMode[] = "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION";

QList<TriggerDefinition> triggerDefinitions(const QString &script)
{
    // DELIMITER lines are removed because the split is always at "//", whatever terminator the
    // line names.
    static const QRegularExpression delimiterLine(QStringLiteral("^DELIMITER\\s+\\S+\\s*$"),
                                                  QRegularExpression::MultilineOption |
                                                      QRegularExpression::CaseInsensitiveOption);
    // The captures are name, timing, event, table and body. Backticks are optional, names are word
    // characters only, and the body loses its trailing blanks.
    static const QRegularExpression create(
        QStringLiteral("^CREATE\\s+(?:OR\\s+REPLACE\\s+)?TRIGGER\\s+`?(\\w+)`?\\s+(BEFORE|AFTER)\\s+"
                       "(INSERT|UPDATE|DELETE)\\s+ON\\s+`?(\\w+)`?\\s+FOR\\s+EACH\\s+ROW\\s+(.*?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression leadingComments(QStringLiteral("^(?:\\s*--[^\n]*(?:\n|$))*\\s*"));
    QList<TriggerDefinition> definitions;
    for (const QString &statement : Script::split(QString(script).remove(delimiterLine), QStringLiteral("//"))) {
        const QRegularExpressionMatch match = create.match(QString(statement).remove(leadingComments));
        // Timing and event are upper-cased, while name and table stay as written and are compared
        // case-sensitively later. Statements that do not match are skipped without a finding.
        if (match.hasMatch())
            definitions.append({match.captured(1), match.captured(2).toUpper(), match.captured(3).toUpper(),
                                match.captured(4), match.captured(5)});
    }
    return definitions;
}

namespace {

struct InstalledTrigger
{
    QString name;
    QString timing;
    QString event;
    QString sqlMode;
    QString bodyHash;
};

QList<InstalledTrigger> installedTriggers(Connection &connection, const QString &table)
{
    Query triggers(&connection);
    triggers.setSql(QStringLiteral("call vtl_triggers_of(:TABLE)"));
    triggers.setParam(QStringLiteral("TABLE"), table);
    triggers.open();
    QList<InstalledTrigger> installed;
    for (triggers.first(); !triggers.eof(); triggers.next())
        installed.append({triggers.field(QStringLiteral("name")).toString(),
                          triggers.field(QStringLiteral("timing")).toString(),
                          triggers.field(QStringLiteral("event")).toString(),
                          triggers.field(QStringLiteral("sql_mode")).toString(),
                          triggers.field(QStringLiteral("body_hash")).toString()});
    return installed;
}

bool same(const TriggerDefinition &definition, const InstalledTrigger &installed)
{
    // The body's UTF-8 bytes are hashed with SHA-256, and the hex is compared to body_hash
    // ignoring case.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(definition.body.toUtf8(), QCryptographicHash::Sha256).toHex());
    return installed.timing == definition.timing && installed.event == definition.event &&
           installed.sqlMode == QLatin1String(installedSqlMode) && installed.bodyHash.compare(hash, Qt::CaseInsensitive) == 0;
}

} // namespace

QList<TriggerFinding> compareTriggers(Connection &connection, const QList<TriggerDefinition> &expected)
{
    // QMap visits the tables in sorted order, and the server is queried once per table.
    QMap<QString, QList<TriggerDefinition>> byTable;
    for (const TriggerDefinition &definition : expected)
        byTable[definition.table].append(definition);
    QList<TriggerFinding> findings;
    for (auto table = byTable.cbegin(); table != byTable.cend(); ++table) {
        const QList<InstalledTrigger> installed = installedTriggers(connection, table.key());
        for (const TriggerDefinition &definition : table.value()) {
            const auto found = std::find_if(installed.cbegin(), installed.cend(),
                                            [&](const InstalledTrigger &t) { return t.name == definition.name; });
            if (found == installed.cend())
                findings.append({TriggerFinding::Kind::Missing, definition.name, table.key()});
            else if (!same(definition, *found))
                findings.append({TriggerFinding::Kind::Changed, definition.name, table.key()});
        }
        // Only tables named by a definition are queried, so triggers on other tables never appear
        // as Foreign.
        for (const InstalledTrigger &trigger : installed) {
            if (std::none_of(table.value().cbegin(), table.value().cend(),
                             [&](const TriggerDefinition &d) { return d.name == trigger.name; }))
                findings.append({TriggerFinding::Kind::Foreign, trigger.name, table.key()});
        }
    }
    return findings;
}

} // namespace vtl::db
