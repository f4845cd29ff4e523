#pragma once
#include <QString>
#include <QStringView>
#include <QVariant>

namespace vtl::widgets {

/// The text a grid or edit shows for a field value: its plain text (vtl::db::valueText;
/// doubles in fixed notation), through vtl::formatNumber when there is a format.
QString displayText(const QVariant &value, QStringView format);

} // namespace vtl::widgets
