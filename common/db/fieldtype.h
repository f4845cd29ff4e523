#pragma once
#include <QVariant>

namespace vtl::db {

/// How a result column's text becomes a typed value:
///   Integer  qlonglong          Unsigned  qulonglong (BIGINT UNSIGNED)
///   Decimal  vtl::db::Decimal   Float     double
///   Date     QDate; the zero date "0000-00-00" is an invalid QDate()
///   DateTime QDateTime (UTC, i.e. as stored); "0000-00-00 00:00:00" is QDateTime()
///   Time     QTime within a day, else the server's text ("-12:00:00", "100:00:00")
///   String   QString            Binary    QByteArray (binary strings and blobs)
/// A date the server stores but QDate cannot hold ("2024-00-00") stays as its text.
/// SQL NULL is a null QVariant in every type.
enum class FieldType { Integer, Unsigned, Decimal, Float, Date, Time, DateTime, String, Binary };

/// The type of a column from its Connector/C type, flags and character set number.
FieldType fieldTypeOf(int mysqlType, unsigned flags, unsigned charsetNumber);

bool isNumeric(FieldType type);

/// The typed value of a column's text; `text` null means SQL NULL.
QVariant decodeValue(FieldType type, const char *text, qsizetype length);

/// `value` converted to the column's type for storing in a row. Empty text
/// and a null QVariant clear non-text columns to NULL; text that is not a
/// number or date of the type throws Error.
QVariant coerceValue(FieldType type, const QVariant &value, const QString &fieldName);

} // namespace vtl::db
