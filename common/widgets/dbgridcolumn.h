#pragma once
#include <QColor>
#include <QString>

namespace vtl::widgets {

/// The tint of editable grid columns: 16777164 as the colour number of the window
/// definitions (blue, green, red bytes), i.e. red 204, green 255, blue 255.
inline const QColor editableTint{204, 255, 255};

/// One column of a DBGrid: which field it shows and how.
struct DBGridColumn
{
    QString title = {};
    /// Result column of the grid's query (any case); an unknown name shows nothing.
    QString field = {};
    int width = 64;
    /// See vtl::formatNumber(): "0.00", "0.000", "-0.000", "#,###,##0.00"; empty: as read.
    QString displayFormat = {};
    bool readOnly = false;
    bool visible = true;
    /// Shown as a check box, checked when the value reads "1"; a click toggles "1"/"0".
    bool checkBox = false;
    /// Background of the column's cells; invalid: the grid's own.
    QColor color = {};
    /// A secret such as a password: a cell that holds anything shows secretMask, and its
    /// editor echoes no character typed.
    bool secret = false;
};

/// What a secret column shows for a cell that holds anything.
inline const QString secretMask = QStringLiteral("*****");

/// The item role under which the grid's model tells its delegate that a column is secret.
inline constexpr int secretRole = Qt::UserRole + 1;

} // namespace vtl::widgets
