/*
 * Field is a small index into a Query and forwards reads and writes of the current row to it. The
 * file also turns typed values into display text and tells whether that text equals the server's
 * own bytes, so a writer can copy those bytes without decoding them.
 */
#include "common/db/field.h"

#include "common/db/decimal.h"
#include "common/db/query.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>

namespace vtl::db {

const FieldInfo &Field::info() const { return m_query->fieldInfo(m_index); }

QVariant Field::value() const
{
    const int row = m_query->recNo();
    // A negative recNo means the query has no current row, so the value is null instead of being
    // read.
    return row < 0 ? QVariant() : m_query->value(row, m_index);
}

QVariant Field::valueAsRead() const
{
    const int row = m_query->recNo();
    return row < 0 ? QVariant() : m_query->valueAsRead(row, m_index);
}

void Field::setValue(const QVariant &value) const { m_query->setValue(m_index, value); }

QString Field::toString() const { return valueText(value()); }

void Field::setRequired(bool required) const { m_query->setRequired(m_index, required); }

namespace {

// Digits that print back the same once read as a whole number: no sign but "-", no
// leading zero, and few enough to fit any column's type.
bool isPlainInteger(QByteArrayView text)
{
    const QByteArrayView digits = text.startsWith('-') ? text.sliced(1) : text;
    // At most 18 digits always fit a signed 64-bit integer. A leading zero is allowed only for "0"
    // itself, so "007" and "-0", which decode to 7 and 0, are refused.
    if (digits.isEmpty() || digits.size() > 18 || (digits.front() == '0' && (digits.size() > 1 || text.size() > 1)))
        return false;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QString timeText(const QTime &time)
{
    return time.toString(time.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

} // namespace

// Whether valueText(decodeValue(type, text)) is `text` itself.
bool printsItself(FieldType type, QByteArrayView text)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::Unsigned:
        return isPlainInteger(text);
    case FieldType::Decimal:
        return true;
    case FieldType::Date:
        return text != "0000-00-00";
    case FieldType::Time:
        // Only a time without a fraction prints back whole: decoding keeps milliseconds, so
        // "12:00:00.500000" prints as "12:00:00.500".
        return text.size() == 8;
    case FieldType::DateTime:
        return text.size() == 19 && text != "0000-00-00 00:00:00";
    case FieldType::String:
    case FieldType::Binary:
        // Decoding drops a leading byte order mark and replaces what is no UTF-8.
        return !text.startsWith("\xEF\xBB\xBF") && text.isValidUtf8();
    case FieldType::Float:
        break;
    }
    return false;
}

QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? date.toString(Qt::ISODate) : QString();
    }
    case QMetaType::QTime:
        return timeText(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.isValid() ? dateTime.date().toString(Qt::ISODate) + u' ' + timeText(dateTime.time())
                                  : QString();
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest form: 0.1 prints as "0.1", not its full binary expansion.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        // A Decimal goes through its registered QString converter and keeps its exact text, scale
        // included.
        return value.toString();
    }
}

} // namespace vtl::db
