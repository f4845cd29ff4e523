#include "common/widgets/displayformat.h"

#include "common/db/field.h"
#include "common/numberformat.h"

#include <QLocale>

namespace vtl::widgets {

QString displayText(const QVariant &value, QStringView format)
{
    if (value.isNull())
        return {};
    const int type = value.metaType().id();
    // Doubles in fixed notation: a format works on digits, never on "1e+20".
    const QString text = type == QMetaType::Double || type == QMetaType::Float
                             ? QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest)
                             : vtl::db::valueText(value);
    return format.isEmpty() ? text : formatNumber(text, format);
}

} // namespace vtl::widgets
