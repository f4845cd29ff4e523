#include "reports/reportdesk/pagenumber.h"

#include "common/db/decimal.h"
#include "common/numberformat.h"

#include <cmath>
#include <cstdio>

namespace reportdesk {
namespace {

constexpr double exponentFrom = 1e15;

QString exponentForm(double value)
{
    // "1.23e+15" as the C library writes it, with a capital E.
    return QString::number(value, 'E', 2);
}

QString fixedForm(const QString &decimalText)
{
    return vtl::formatNumber(decimalText, u"0.00");
}

} // namespace

// A double is taken with 15 significant digits first, so that a sum of prices that the
// binary form holds as 15.17499999... is the 15.175 it reads as, and rounds to 15.18.
QString pageNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (std::fabs(value) >= exponentFrom)
        return exponentForm(value);
    if (std::fabs(value) < 1e-4)
        return QStringLiteral("0.00");
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.15g", value);
    return fixedForm(QString::fromLatin1(digits));
}

std::optional<CellNumber> cellNumber(const QVariant &value)
{
    if (value.isNull())
        return CellNumber{0, pageNumber(0)};
    if (value.canConvert<vtl::db::Decimal>() && value.metaType() == QMetaType::fromType<vtl::db::Decimal>()) {
        const auto decimal = value.value<vtl::db::Decimal>();
        const double number = decimal.toDouble();
        return CellNumber{number, std::fabs(number) >= exponentFrom ? exponentForm(number) : fixedForm(decimal.toString())};
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: {
        const double number = value.toDouble();
        return CellNumber{number, pageNumber(number)};
    }
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return CellNumber{0, pageNumber(0)};
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    const std::optional<vtl::db::Decimal> decimal = vtl::db::Decimal::fromString(text);
    if (decimal && std::fabs(number) < exponentFrom)
        return CellNumber{number, fixedForm(decimal->toString())};
    return CellNumber{number, pageNumber(number)};
}

} // namespace reportdesk
