#pragma once
#include <QRect>
#include <QSize>
#include <QString>

namespace analyzes {

/// The parameter value of a chart's next run: below min it becomes min, above max it
/// becomes max, at max it goes back to min, otherwise it grows by step (and is compared
/// with max only at the run after).
int nextParameter(int current, int min, int max, int step);

/// The title template with every ":PARAMETER" replaced by the value.
QString chartTitle(const QString &titleTemplate, int value);

/// Where panel 1 to 4 goes in a window's client area of `client` under a toolbar of
/// `toolbarHeight`: halves of the width and of the height under the toolbar, each
/// rounded to the nearest whole number, a half to the even one.
QRect panelGeometry(int panel, QSize client, int toolbarHeight);

} // namespace analyzes
