/*
 * Pure rules for the dashboard's charts: stepping a chart's parameter between its limits, filling
 * in its title, and splitting the window into four equal quadrants.
 */
#include "reports/analyzes/chartrules.h"

#include <cmath>

namespace analyzes {

int nextParameter(int current, int min, int max, int step)
{
    if (current < min)
        return min;
    if (current > max)
        return max;
    // Example with min 1, max 12 and step 5: 1, 6, 11, then 16, which the next run clamps to 12,
    // and the run after that wraps back to 1.
    if (current == max)
        return min;
    return current + step;
}

QString chartTitle(const QString &titleTemplate, int value)
{
    return QString(titleTemplate).replace(QStringLiteral(":PARAMETER"), QString::number(value));
}

QRect panelGeometry(int panel, QSize client, int toolbarHeight)
{
    // std::nearbyint rounds a half to the even neighbour in the default rounding mode.
    const int width = int(std::nearbyint(client.width() * 0.5));
    // Example: a client of 801×600 under a 31-pixel toolbar gives a width of 400 (400.5 rounds to
    // even) and a height of 284 (284.5 rounds to even).
    const int height = int(std::nearbyint((client.height() - toolbarHeight) * 0.5));
    const int left = panel == 2 || panel == 4 ? width : 0;
    const int top = toolbarHeight + (panel >= 3 ? height : 0);
    return QRect(left, top, width, height);
}

} // namespace analyzes
