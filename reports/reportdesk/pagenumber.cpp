#include "reports/reportdesk/pagenumber.h"

#include "common/db/decimal.h"
#include "common/numberformat.h"

#include <algorithm>
#include <charconv>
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

// The page's fixed form of a plain decimal text: "0.00", halves rounded away from zero on
// the digits; any other text comes back as it is.
QString fixedForm(QByteArrayView number) { return vtl::formatNumber(number, u"0.00"); }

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
    return fixedForm(digits);
}

std::optional<CellNumber> cellNumber(const QVariant &value)
{
    if (value.isNull())
        return CellNumber{0, pageNumber(0)};
    if (value.canConvert<vtl::db::Decimal>() && value.metaType() == QMetaType::fromType<vtl::db::Decimal>()) {
        const auto decimal = value.value<vtl::db::Decimal>();
        const double number = decimal.toDouble();
        return CellNumber{number, std::fabs(number) >= exponentFrom ? exponentForm(number)
                                                                    : fixedForm(decimal.toString().toLatin1())};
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
        return CellNumber{number, fixedForm(decimal->toString().toLatin1())};
    return CellNumber{number, pageNumber(number)};
}

std::optional<CellNumber> cellNumber(vtl::db::FieldType type, QByteArrayView serverText)
{
    if (type != vtl::db::FieldType::Decimal || serverText.isNull())
        return cellNumber(vtl::db::decodeValue(type, serverText.data(), serverText.size()));
    double number = 0;
    std::from_chars(serverText.begin(), serverText.end(), number);
    return CellNumber{number, std::fabs(number) >= exponentFrom ? exponentForm(number) : fixedForm(serverText)};
}

} // namespace reportdesk
