#pragma once
#include "common/db/fieldtype.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <optional>

namespace reportdesk {

/// A number as the report page writes it: fixed point with exactly two decimals, "." and
/// no thousands separator (12.5 is "12.50"), halves rounded away from zero on the decimal
/// digits; from 10 to the 15th on (either sign) in exponent form, "1.23E+15".
QString pageNumber(double value);

/// A value of a summed column as a number: the server's number as it is (DECIMAL digit for
/// digit), NULL and empty text as 0; a text that is no number gives nothing.
struct CellNumber
{
    double value = 0;
    /// The page's form of the value.
    QString text;
};
std::optional<CellNumber> cellNumber(const QVariant &value);
/// The same for a value of a column of `type` as the server sent it (null data for NULL),
/// without decoding a DECIMAL.
std::optional<CellNumber> cellNumber(vtl::db::FieldType type, QByteArrayView serverText);

} // namespace reportdesk
