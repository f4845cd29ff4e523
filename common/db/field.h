#pragma once
#include "common/db/fieldtype.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>

namespace vtl::db {

class Query;

/// What a query knows about one of its result columns.
struct FieldInfo
{
    QString name;   ///< result column name (the alias); later duplicates get "_1", "_2"
    QString table;  ///< underlying table, empty for computed columns
    QString column; ///< underlying column name
    FieldType type = FieldType::String;
    int decimals = 0;     ///< digits after the point of DECIMAL columns
    bool required = false; ///< a NOT NULL table column; post() refuses it null
    bool autoIncrement = false;
    bool primaryKey = false;
};

/// A column of a query, read and written at the query's current row. A small
/// handle: copy it freely; it stays valid while the query keeps its columns
/// (until the query is closed).
class Field
{
public:
    Field(Query *query, int index) : m_query(query), m_index(index) {}

    int index() const { return m_index; }
    const FieldInfo &info() const;
    QString name() const { return info().name; }
    FieldType type() const { return info().type; }
    bool isNumeric() const { return vtl::db::isNumeric(type()); }

    /// The typed value at the current row (null when the query has no row).
    QVariant value() const;
    /// The value as read from the server, or as last applied.
    QVariant valueAsRead() const;
    /// Sets the value of the current row; the query must be in edit or insert
    /// state. The value is converted to the column's type (see coerceValue).
    void setValue(const QVariant &value) const;
    void clear() const { setValue(QVariant()); }

    bool isNull() const { return value().isNull(); }
    /// The value as plain text (see valueText): 12.340, 2024-01-10, "" for NULL.
    QString toString() const;
    int toInt() const { return value().toInt(); }
    qlonglong toLongLong() const { return value().toLongLong(); }
    double toDouble() const { return value().toDouble(); }
    QDate toDate() const { return value().toDate(); }

    bool isRequired() const { return info().required; }
    void setRequired(bool required) const;

private:
    Query *m_query;
    int m_index;
};

/// A typed value as plain text: numbers as the server writes them (DECIMAL
/// with its scale), dates "yyyy-MM-dd", times "HH:mm:ss", date-times
/// "yyyy-MM-dd HH:mm:ss", the zero date and NULL as "".
QString valueText(const QVariant &value);

/// Whether valueText() of a value the server sent as `serverText` (not null, see
/// Query::serverText) is that text itself, so that a writer of long texts may copy the bytes
/// instead of decoding them: true for integers, decimals, dates, times and UTF-8 strings;
/// false for floats, zero dates, fractions of seconds, zero-filled whole numbers, BIT, a
/// leading byte order mark and bytes that are no UTF-8.
bool printsItself(FieldType type, QByteArrayView serverText);

} // namespace vtl::db
