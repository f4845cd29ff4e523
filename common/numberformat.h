#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vtl {

/// A number shown through a display format such as "0.00", "0.000", "#,###,##0.00" or
/// "-0.000": "0" is a digit always written, "#" a digit written when there is one, the
/// first "." the decimal point, a "," in the whole part groups thousands with ","; any
/// other character is written as it stands. The value is rounded half away from zero on
/// its decimal digits (2.675 with "0.00" is 2.68, however a double stores it).
/// `number` is a plain decimal text of ASCII digits ("-1234.5", blanks around it allowed);
/// a text that is not one comes back unchanged.
QString formatNumber(QStringView number, QStringView format);

/// The same for a number given as bytes, as the server sends a DECIMAL: one pass over the
/// digits without a conversion of the text, fast enough for every cell of a long page.
QString formatNumber(QByteArrayView number, QStringView format);

} // namespace vtl
