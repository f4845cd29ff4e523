#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace reportdesk {

/// One row of the variables grid: a list placeholder of the query and what is picked.
struct VariableRow
{
    /// What replaces the placeholder: "-1", a picked id, or "-1" and "," id " " per pick.
    QString value = QStringLiteral("-1");
    /// The prompt; after a single pick the name; after multi picks "<br>{" name "}" each.
    QString text;
    QString table;
    /// The filters last accepted in the pick dialog.
    QString idFilter;
    QString nameFilter;
    /// "0" single pick ("{db_"), "1" multi pick ("{cb_").
    QString kind = QStringLiteral("0");

    bool multi() const { return kind == QLatin1String("1"); }
    bool operator==(const VariableRow &) const = default;
};

/// The text from the last occurrence of `part` (included) to the end; all of it when
/// `part` does not occur.
QString textafterlast(const QString &text, const QString &part);
/// The table of the text's last "{db_" placeholder; empty when no "}" follows it.
QString dbplaceholder(const QString &text);
/// The table of the text's last "{cb_" placeholder; empty when no "}" follows it.
QString cbplaceholder(const QString &text);

/// One variables row per distinct list placeholder of the query: single picks first,
/// each kind in the order of the placeholders' last occurrences from the end. An opening
/// "{db_" or "{cb_" without a "}" after it is no placeholder.
QList<VariableRow> variablesRows(const QString &query, const QString &lang);

/// The values of the inputs that replace the placeholders.
struct Inputs
{
    QDate date1;
    QDate date2;
    /// The texts the two date inputs show (the title takes these).
    QString date1Text;
    QString date2Text;
    int days = 0;
    QString text;
    /// Option -f.
    QString filter;
};

/// The client library's escaping of a text for the inside of a quoted literal.
using Escape = std::function<QString(const QString &)>;

/// A preparatory statement with its placeholders replaced: the inputs, and the
/// statement's last single-pick and last multi-pick placeholder, each by the value of
/// the first variables row of its table ("-1" without one); other list placeholders of
/// the statement stay as written.
QString preparatoryStatement(const QString &statement, const Inputs &inputs, const QList<VariableRow> &rows,
                             const Escape &escape);

/// The sort of the report's SELECT (already in lower case) by the chosen caption, counted
/// from 1: everything from its last "order by" (one is appended when it has none) becomes
/// "order by " item and " ASC" or " DESC". Item 0 (none chosen) keeps the SELECT as it is.
QString sortedSelect(const QString &select, int item, bool ascending);

/// The report's SELECT as it runs: lower case, sorted, every list placeholder replaced by
/// the value of the first variables row of its table, then the inputs.
QString reportSelect(const QString &select, const Inputs &inputs, const QList<VariableRow> &rows, int sortItem,
                     bool ascending, const Escape &escape);

/// The report title with its input placeholders replaced by what the inputs show; list
/// placeholders stay.
QString pageTitle(const QString &title, const Inputs &inputs);

/// Whether a statement text holds a placeholder of the inputs, in exact case, which
/// decides whether its input is shown.
bool usesInput(const QString &statements, const QString &placeholder);

} // namespace reportdesk
