#pragma once
#include <QString>
#include <QStringList>

namespace reportdesk {

/// One row of vtl_reportdesk as the program reads it, with the company's name.
struct Definition
{
    QString companyname;
    QString name;
    QString query;
    QString capt1;
    QString capt;
    QString typ;
    QString sum;
};

/// The statements of a report's query: split at every ";" and at nothing else, so a
/// ";" at the very end gives an empty last statement.
QStringList splitStatements(const QString &query);

/// Entries of the captions and type lists: split at every ","; blanks belong to the
/// entries. An entry that begins with a double quote runs to its closing quote (two
/// double quotes inside stand for one) and may hold ",". An empty text has no entries.
QStringList splitEntries(const QString &text);

/// Entries of the sum flags: as splitEntries(), but blanks and line breaks separate
/// entries too (blanks around a "," belong to that one separator).
QStringList splitSumFlags(const QString &text);

/// A type entry turned into its column's attribute: every "N" becomes " align=right" and
/// every "C" is removed, both in any case; "I" (the row-number column) stays "I".
QString cellAttribute(const QString &typeEntry);

/// Whether a column of this attribute shows the row's sequence number.
inline bool isRowNumberColumn(const QString &attribute) { return attribute == QLatin1String("I"); }

} // namespace reportdesk
