#pragma once
#include <QString>
#include <QStringList>

/// The rules of the list editor that need no window: the per-column lists of a list
/// definition, its look-up specifications, the statement with its filter and the sort by title.
namespace listdesk {

/// The entries of a per-column list (or of a look-up specification, with ","): the text
/// is split at every separator and nothing else, blanks belong to the entries; an entry
/// that begins with a double quote runs to the closing double quote (two double quotes
/// inside stand for one) and may hold the separator; a separator at the end adds an
/// empty entry; an empty text has no entries.
QStringList splitEntries(const QString &text, QChar separator = u';');

/// How the list shows one result column, from entry i of each per-column list.
struct ColumnSetup
{
    QString caption;
    int width = 0;
    bool readOnly = false;
    bool visible = false;
    QString lookUp;
};

/// The five per-column lists of a definition, each split into its entries.
struct ColumnLists
{
    QStringList visible;  ///< vis: "1" shows the column and its filter tab
    QStringList widths;   ///< siz: widths in pixels
    QStringList readOnly; ///< readonly: "1" never editable
    QStringList captions; ///< capt_<language>
    QStringList lookUps;  ///< search: look-up specifications, empty for none

    /// The setup of the result column at `position` (named `name` in messages); throws
    /// std::runtime_error when a list has no entry for it or its width is no whole number.
    ColumnSetup column(int position, const QString &name) const;
};

/// A look-up specification of a list column, its seven parts by position.
struct LookUp
{
    QString table;       ///< 0: table to update
    QString column;      ///< 1: its column set to the picked key
    QString keyColumn;   ///< 2: its key column
    QString listColumn;  ///< 3: result column of the list holding the row's key
    QString lookUpTable; ///< 4: look-up table
    QString lookUpKey;   ///< 5: its key column
    QString lookUpName;  ///< 6: its name column

    /// Splits an entry; throws std::runtime_error when it has fewer than seven parts.
    static LookUp parse(const QString &entry);
    /// The pick dialog's select: key as `kod`, name as `name`, LIKE :KOD and :NAME.
    QString pickSelect() const;
    /// Sets the column to :KOD in the row whose key column equals :KEY.
    QString updateStatement() const;
};

/// A table or column name of a definition as a quoted identifier: blanks around it
/// dropped, a qualified name ("vtl_cp.grp") quoted part by part.
QString quotedName(const QString &name);

/// Whether a result column holds a secret: a column named "password" (any case) is shown
/// masked, and what is typed into it reaches the update statement as its hash.
bool holdsSecret(const QString &columnName);

/// The parameter that carries the filter text of the result column at `position`.
QString filterParam(int position);

/// The sort of the list: " order by " and a column or expression, " " and a direction.
struct Sort
{
    QString clause;
    QString direction;
    bool operator==(const Sort &) const = default;
};

/// The statement the list runs: the select; the filter, "<name> like :FILTER<i>" for each
/// result column named (each by its quoted name; none named, no filter); the sort and its
/// direction; then the first column, so that rows of equal sort values come in one order on
/// every page read by offset. Each clause brings its own leading blank. With a sort by
/// column number the filter is a where over the select as a derived table, which the server
/// merges into the select and can stop at the first page; with a sort by an expression it is
/// the select's having clause, so that the expression keeps the select's own names.
QString listStatement(const QString &select, const QStringList &filterColumns, const Sort &sort);

/// A click on the title of the column at `position` (counted from 1): the same column
/// flips the direction (" desc" becomes " asc", anything else " desc"), another one
/// sorts by it ascending.
Sort sortByTitle(const Sort &current, int position);

} // namespace listdesk
