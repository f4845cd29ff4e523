#include "common/db/field.h"

#include "common/db/decimal.h"
#include "common/db/query.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace vtl::db {

const FieldInfo &Field::info() const { return m_query->fieldInfo(m_index); }

QVariant Field::value() const
{
    const int row = m_query->recNo();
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

QString timeText(const QTime &time)
{
    return time.toString(time.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

} // namespace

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
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

} // namespace vtl::db
