/*
 * Maps Connector/C column types to the program's FieldType, decodes the server's text-protocol
 * bytes into typed QVariants, and coerces values supplied by callers into a column's type before
 * they are written. Dates and times are parsed by hand from fixed positions. Text that cannot be
 * parsed falls back to a QString of the raw bytes when read, while coercion throws an Error naming
 * the field. Date-times are built as UTC, so no local time-zone shift is applied.
 */
#include "common/db/fieldtype.h"

#include "common/db/decimal.h"
#include "common/db/error.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <charconv>
#include <cmath>
#include <mysql.h>

namespace vtl::db {

FieldType fieldTypeOf(int mysqlType, unsigned flags, unsigned charsetNumber)
{
    // The character-set number the server reports for binary strings; it tells BLOB and VARBINARY
    // apart from text columns, which share the types of the default branch.
    constexpr unsigned binaryCharset = 63;
    switch (mysqlType) {
    case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_INT24: case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_YEAR:
        return FieldType::Integer;
    case MYSQL_TYPE_LONGLONG:
        // Only BIGINT needs the unsigned flag: smaller unsigned types, up to 4294967295, still fit
        // a qlonglong.
        return (flags & UNSIGNED_FLAG) ? FieldType::Unsigned : FieldType::Integer;
    case MYSQL_TYPE_BIT:
        return FieldType::Unsigned;
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL:
        return FieldType::Decimal;
    case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE:
        return FieldType::Float;
    case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE:
        return FieldType::Date;
    case MYSQL_TYPE_TIME:
        return FieldType::Time;
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP:
        return FieldType::DateTime;
    case MYSQL_TYPE_GEOMETRY:
        return FieldType::Binary;
    default:
        return charsetNumber == binaryCharset ? FieldType::Binary : FieldType::String;
    }
}

bool isNumeric(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::Unsigned || type == FieldType::Decimal
        || type == FieldType::Float;
}

namespace {

// Reads `count` digits at `p` into `value`.
bool digits(const char *p, int count, int &value)
{
    // Fails at the first non-digit; "2024" gives 2024. The caller must make sure `count` bytes
    // exist.
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

// "YYYY-MM-DD"; `zero` tells the all-zero date apart from other unusable texts.
bool parseDate(const char *p, qsizetype length, QDate &date, bool &zero)
{
    int y, m, d;
    // Only the first 10 bytes are read, so decodeDateTime can pass the date part of a longer text.
    if (length < 10 || p[4] != '-' || p[7] != '-' || !digits(p, 4, y) || !digits(p + 5, 2, m)
        || !digits(p + 8, 2, d))
        return false;
    zero = y == 0 && m == 0 && d == 0;
    // QDate(0, 0, 0) is invalid, so the zero date is accepted only through `zero`; "2024-02-30" is
    // refused.
    date = QDate(y, m, d);
    return zero || date.isValid();
}

// "HH:MM:SS[.ffffff]" within one day.
bool parseTime(const char *p, qsizetype length, QTime &time)
{
    int h, m, s;
    if (length < 8 || p[2] != ':' || p[5] != ':' || !digits(p, 2, h) || !digits(p + 3, 2, m)
        || !digits(p + 6, 2, s))
        return false;
    int ms = 0;
    // Up to three fraction digits make milliseconds with weights 100, 10 and 1: ".123456" gives
    // 123, and the digits after the third are not read. A bare "." or any length other than 8 is
    // refused.
    if (length > 9 && p[8] == '.') {
        int scale = 100;
        for (qsizetype i = 9; i < length && i < 12; ++i, scale /= 10) {
            if (p[i] < '0' || p[i] > '9')
                return false;
            ms += (p[i] - '0') * scale;
        }
    } else if (length != 8) {
        return false;
    }
    time = QTime(h, m, s, ms);
    // Hours above 23 make an invalid QTime, so longer TIME values are left to the caller's
    // fallback.
    return time.isValid();
}

QVariant decodeDateTime(const char *text, qsizetype length)
{
    QDate date;
    QTime time;
    bool zero = false;
    // Needs the space at position 10 and at least 19 bytes, so "2024-01-10" alone falls back to
    // text.
    if (length >= 19 && text[10] == ' ' && parseDate(text, 10, date, zero)
        && parseTime(text + 11, length - 11, time)) {
        if (zero)
            return time == QTime(0, 0) ? QVariant(QDateTime()) : QVariant(QString::fromLatin1(text, length));
        return QDateTime(date, time, Qt::UTC);
    }
    return QString::fromLatin1(text, length);
}

Error invalidValue(const QVariant &value, const QString &fieldName, const char *kind)
{
    // Names the value, the kind expected and the field, for example that "x" is not a valid number
    // for the field price.
    return Error(QStringLiteral("\"%1\" is not a valid %2 for the field %3")
                     .arg(value.toString(), QLatin1String(kind), fieldName));
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

} // namespace

QVariant decodeValue(FieldType type, const char *text, qsizetype length)
{
    // The client library hands SQL NULL as a null pointer, which gives an invalid QVariant.
    if (!text)
        return {};
    switch (type) {
    case FieldType::Integer: {
        qlonglong v = 0;
        std::from_chars(text, text + length, v);
        return v;
    }
    case FieldType::Unsigned: {
        qulonglong v = 0;
        std::from_chars(text, text + length, v);
        return v;
    }
    case FieldType::Decimal:
        return QVariant::fromValue(Decimal::fromServerText(text, length));
    case FieldType::Float: {
        double v = 0;
        std::from_chars(text, text + length, v);
        return v;
    }
    case FieldType::Date: {
        QDate date;
        bool zero = false;
        // Dates must be exactly 10 bytes; the zero date becomes an invalid QDate, which valueText
        // shows as "".
        if (length == 10 && parseDate(text, length, date, zero))
            return zero ? QDate() : date;
        return QString::fromLatin1(text, length);
    }
    case FieldType::Time: {
        QTime time;
        if (parseTime(text, length, time))
            return time;
        return QString::fromLatin1(text, length);
    }
    case FieldType::DateTime:
        return decodeDateTime(text, length);
    case FieldType::String:
        return QString::fromUtf8(text, length);
    case FieldType::Binary:
        return QByteArray(text, length);
    }
    return {};
}

QVariant coerceValue(FieldType type, const QVariant &value, const QString &fieldName)
{
    if (!value.isValid() || value.isNull())
        return {};
    // String columns take any value as its text, so 12 is stored as "12".
    if (type == FieldType::String)
        return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
    if (type == FieldType::Binary)
        return value.toByteArray();
    const bool text = isText(value);
    const QString trimmed = text ? value.toString().trimmed() : QString();
    // Blank text in a non-text column means NULL: "  " in an integer column clears it.
    if (text && trimmed.isEmpty())
        return {};
    const bool decimal = value.metaType() == QMetaType::fromType<Decimal>();
    switch (type) {
    case FieldType::Integer:
    case FieldType::Unsigned: {
        bool ok = true;
        QVariant result;
        if (text) {
            result = type == FieldType::Integer ? QVariant(trimmed.toLongLong(&ok)) : QVariant(trimmed.toULongLong(&ok));
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float || decimal) {
            const double d = value.toDouble();
            ok = std::isfinite(d);
            // Rounded half away from zero: 2.5 gives 3 and -2.5 gives -3; NaN and infinity are
            // refused.
            result = type == FieldType::Integer ? QVariant(qlonglong(std::llround(d))) : QVariant(qulonglong(std::llround(d)));
        } else {
            result = type == FieldType::Integer ? QVariant(value.toLongLong(&ok)) : QVariant(value.toULongLong(&ok));
        }
        if (!ok)
            throw invalidValue(value, fieldName, "whole number");
        return result;
    }
    case FieldType::Decimal: {
        if (decimal)
            return value;
        if (text) {
            // Text keeps its digits exactly: " 1.50 " becomes "1.50", scale 2.
            if (auto d = Decimal::fromString(trimmed))
                return QVariant::fromValue(*d);
            throw invalidValue(value, fieldName, "number");
        }
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            if (!std::isfinite(value.toDouble()))
                throw invalidValue(value, fieldName, "number");
            // The shortest exact text of the double, so 0.1 is stored as "0.1".
            return QVariant::fromValue(Decimal::fromDouble(value.toDouble()));
        }
        bool ok = false;
        const qlonglong whole = value.toLongLong(&ok);
        if (!ok)
            throw invalidValue(value, fieldName, "number");
        return QVariant::fromValue(Decimal(whole));
    }
    case FieldType::Float: {
        bool ok = false;
        const double d = text ? trimmed.toDouble(&ok) : value.toDouble(&ok);
        if (!ok)
            throw invalidValue(value, fieldName, "number");
        return d;
    }
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QDate)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        QDate date;
        bool zero = false;
        const QByteArray latin = trimmed.toLatin1();
        // Only a full "yyyy-MM-dd" is accepted; "0000-00-00" gives an invalid QDate.
        if (text && latin.size() == 10 && parseDate(latin.constData(), latin.size(), date, zero))
            return zero ? QDate() : date;
        throw invalidValue(value, fieldName, "date");
    }
    case FieldType::Time: {
        if (value.typeId() == QMetaType::QTime)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time();
        QTime time;
        QByteArray latin = trimmed.toLatin1();
        // "HH:mm" gains seconds: "09:30" becomes "09:30:00".
        if (latin.size() == 5)
            latin += ":00";
        if (text && parseTime(latin.constData(), latin.size(), time))
            return time;
        throw invalidValue(value, fieldName, "time");
    }
    case FieldType::DateTime: {
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QDate) {
            const QDate date = value.toDate();
            // A date becomes midnight UTC; an invalid date gives a null QDateTime.
            return date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC) : QDateTime();
        }
        if (text) {
            QByteArray latin = trimmed.toLatin1();
            // A bare date gains midnight and an ISO "T" separator becomes a space, so
            // "2024-01-10T08:00:00" parses as "2024-01-10 08:00:00"; a raw-text result from
            // decodeDateTime counts as failure.
            if (latin.size() == 10)
                latin += " 00:00:00";
            if (latin.size() > 10 && latin[10] == 'T')
                latin[10] = ' ';
            const QVariant parsed = decodeDateTime(latin.constData(), latin.size());
            if (parsed.typeId() == QMetaType::QDateTime)
                return parsed;
        }
        throw invalidValue(value, fieldName, "date and time");
    }
    case FieldType::String:
    case FieldType::Binary:
        break;
    }
    return value;
}

} // namespace vtl::db
