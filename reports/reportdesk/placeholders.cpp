/*
 * Finds the {db_table} and {cb_table} list placeholders of a report's query and fills statements
 * and titles with the user's inputs. variablesRows scans a copy of the query from the last opening
 * backwards, making one variables row with a prompt per list table. preparatoryStatement and
 * reportSelect then put each table's row value and the escaped inputs into the statements, while
 * pageTitle puts in the display texts unescaped. All filling goes through replaced(), a single
 * left-to-right pass, and sortedSelect rewrites the last order by clause.
 */
#include "reports/reportdesk/placeholders.h"

#include "reports/reportdesk/prompts.h"

namespace reportdesk {
namespace {

const QString dbOpening = QStringLiteral("{db_");
const QString cbOpening = QStringLiteral("{cb_");

struct Replacement
{
    QString placeholder;
    QString value;
};

// Every placeholder in one pass from the start: a value put in is never searched
// again, so a typed text that holds a placeholder's name stays the text it is.
// Placeholders match in any case; the longest one at a position wins.
QString replaced(const QString &text, const QList<Replacement> &replacements)
{
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const QStringView rest = QStringView(text).mid(at);
        const Replacement *match = nullptr;
        for (const Replacement &replacement : replacements) {
            if (replacement.placeholder.isEmpty() || !rest.startsWith(replacement.placeholder, Qt::CaseInsensitive))
                continue;
            // The strict comparison keeps the first of equally long matches, so list order decides
            // ties.
            if (!match || replacement.placeholder.size() > match->placeholder.size())
                match = &replacement;
        }
        if (match) {
            result += match->value;
            at += match->placeholder.size();
        } else {
            // Text that matches no placeholder is copied one character at a time.
            result += text.at(at++);
        }
    }
    return result;
}

QString listPlaceholder(const QString &text, const QString &opening)
{
    // Example: "x {db_Items} y" gives "{db_Items} y", which is cut after its first brace and
    // stripped to Items. Without a brace after the last opening the result is empty; callers check
    // beforehand that the opening occurs.
    QString table = textafterlast(text, opening);
    const qsizetype close = table.indexOf(u'}');
    if (close < 0)
        return {};
    table.truncate(close + 1);
    table.remove(opening, Qt::CaseInsensitive);
    table.remove(u'}');
    return table;
}

bool closedAfterLast(const QString &text, const QString &opening)
{
    // True when a closing brace follows the last opening, or, when there is no opening, anywhere
    // in the text.
    return textafterlast(text, opening).contains(u'}');
}

// The value of the first variables row of a table, "-1" without one.
QString valueOf(const QString &table, const QList<VariableRow> &rows)
{
    for (const VariableRow &row : rows) {
        if (row.table.compare(table, Qt::CaseInsensitive) == 0)
            return row.value;
    }
    return QStringLiteral("-1");
}

QList<Replacement> statementInputs(const Inputs &inputs, const Escape &escape)
{
    // Dates go in as yyyy-MM-dd and days as a plain number, and the two texts pass through the
    // caller's escape.
    return {
        {QStringLiteral("userdate1"), inputs.date1.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("userdate2"), inputs.date2.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("userdays1"), QString::number(inputs.days)},
        {QStringLiteral("usertext1"), escape(inputs.text)},
        {QStringLiteral("{filter}"), escape(inputs.filter)},
    };
}

void addRows(QString &copy, const QString &opening, const QString &kind, const QString &lang,
             QList<VariableRow> &rows)
{
    // The loop ends once every opening is either replaced or stripped, which each pass guarantees
    // for one of them.
    while (copy.contains(opening)) {
        const qsizetype last = copy.lastIndexOf(opening);
        if (!closedAfterLast(copy, opening)) {
            // An opening with no closing brace after it is dropped, so the scan moves on to the
            // previous opening.
            copy.remove(last, opening.size());
            continue;
        }
        const QString table = listPlaceholder(copy, opening);
        VariableRow row;
        row.table = table;
        row.kind = kind;
        // Kind "1" (cb) takes the multi-pick prompt, and kind "0" (db) the single-pick one.
        row.text = kind == QLatin1String("1") ? multiPickPrompt(table, lang) : singlePickPrompt(table, lang);
        rows.append(row);
        const QString before = copy;
        // Replacing with "-1" clears every occurrence of this placeholder in any case, so a table
        // named twice yields one row.
        copy.replace(opening + table + u'}', QStringLiteral("-1"), Qt::CaseInsensitive);
        // An opening whose table does not read back as written (another opening in
        // other case inside it) is no placeholder; the scan goes on before it.
        if (copy == before)
            copy.remove(last, opening.size());
    }
}

} // namespace

QString textafterlast(const QString &text, const QString &part)
{
    const qsizetype at = text.lastIndexOf(part);
    return at < 0 ? text : text.mid(at);
}

QString dbplaceholder(const QString &text)
{
    return listPlaceholder(text, dbOpening);
}

QString cbplaceholder(const QString &text)
{
    return listPlaceholder(text, cbOpening);
}

QList<VariableRow> variablesRows(const QString &query, const QString &lang)
{
    QList<VariableRow> rows;
    QString copy = query;
    // The db openings are collected first, so single-pick rows precede multi-pick rows.
    addRows(copy, dbOpening, QStringLiteral("0"), lang, rows);
    addRows(copy, cbOpening, QStringLiteral("1"), lang, rows);
    return rows;
}

QString preparatoryStatement(const QString &statement, const Inputs &inputs, const QList<VariableRow> &rows,
                             const Escape &escape)
{
    QList<Replacement> replacements = statementInputs(inputs, escape);
    for (const QString &opening : {dbOpening, cbOpening}) {
        // Only the table named after the last opening of each kind gets its value here;
        // placeholders for other tables pass through unchanged.
        if (!closedAfterLast(statement, opening) || !statement.contains(opening))
            continue;
        const QString table = listPlaceholder(statement, opening);
        // valueOf gives "-1" when no row names the table.
        replacements.append({opening + table + u'}', valueOf(table, rows)});
    }
    return replaced(statement, replacements);
}

QString sortedSelect(const QString &select, int item, bool ascending)
{
    // An item of zero or below leaves the select as written.
    if (item <= 0)
        return select;
    const QString orderBy = QStringLiteral("order by");
    QString sorted = select;
    // Example: "select a,b from t" with item 2 descending gets " order by 1", is cut at it and
    // ends as "select a,b from t order by 2 DESC". An existing clause is replaced from its last
    // "order by" on.
    if (!sorted.contains(orderBy))
        sorted += QStringLiteral(" order by 1");
    sorted.truncate(sorted.lastIndexOf(orderBy));
    sorted += orderBy + u' ' + QString::number(item) + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    return sorted;
}

QString reportSelect(const QString &select, const Inputs &inputs, const QList<VariableRow> &rows, int sortItem,
                     bool ascending, const Escape &escape)
{
    QList<Replacement> replacements;
    for (const VariableRow &row : rows) {
        // Both openings of a row's table map to the value of the first row for that table.
        replacements.append({dbOpening + row.table + u'}', valueOf(row.table, rows)});
        replacements.append({cbOpening + row.table + u'}', valueOf(row.table, rows)});
    }
    replacements += statementInputs(inputs, escape);
    // Lowercasing first lets placeholders and "order by" match in whatever case they were typed,
    // and lowers literals too. The inserted values keep their case because they go in afterwards.
    return replaced(sortedSelect(select.toLower(), sortItem, ascending), replacements);
}

QString pageTitle(const QString &title, const Inputs &inputs)
{
    // Display texts go in unescaped, since the title is for the page rather than for a statement.
    return replaced(title, {
                               {QStringLiteral("userdate1"), inputs.date1Text},
                               {QStringLiteral("userdate2"), inputs.date2Text},
                               {QStringLiteral("userdays1"), QString::number(inputs.days)},
                               {QStringLiteral("usertext1"), inputs.text},
                               {QStringLiteral("{filter}"), inputs.filter},
                           });
}

bool usesInput(const QString &statements, const QString &placeholder)
{
    // Case-sensitive, unlike the replacement, so "UserDate1" does not count as a use.
    return statements.contains(placeholder, Qt::CaseSensitive);
}

} // namespace reportdesk
