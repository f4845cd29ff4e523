/*
 * One dashboard chart: a bar chart over its own query. Before each opening, the query resets the
 * shared @rn counter, steps the chart's parameter and refreshes the title. After the query opens,
 * its description and value columns become the bars. Mouse presses are passed on as a signal for
 * the main window to act on.
 */
#include "reports/analyzes/tanalysischart.h"

#include "reports/analyzes/chartrules.h"

#include <QMouseEvent>

namespace analyzes {

TAnalysisChart::TAnalysisChart(int tag, QWidget *parent)
    : vtl::charts::BarChart(parent), Tag(tag)
{
    setObjectName(QStringLiteral("grafika%1").arg(tag));
    setAxisTitles(QString(), QStringLiteral("Value"));
    // The hook runs on every open, so each reopen steps the parameter once.
    SQLchart.addBeforeOpen([this](vtl::db::Query &) { SQLchartBeforeOpen(); });
}

void TAnalysisChart::setAnalysis(const QString &query, const QString &titleTemplate_, int min_, int max_, int step_)
{
    SQLchart.close();
    SQLchart.setSql(query);
    titleTemplate = titleTemplate_;
    min = min_;
    max = max_;
    step = step_;
}

// The top-5 analyses number their rows with @rn, which the four charts share.
void TAnalysisChart::SQLchartBeforeOpen()
{
    // Runs on the chart's own connection, because @rn is a session variable that the top-five
    // queries number their rows with.
    SQLchart.connection()->exec(QStringLiteral("SET @rn:=0"));
    // Only queries that bind PARAMETER step the value. For the others, the title shows the
    // unchanged current value.
    if (SQLchart.paramNames().contains(QLatin1String("PARAMETER"))) {
        current = nextParameter(current, min, max, step);
        SQLchart.setParam(QStringLiteral("PARAMETER"), current);
    }
    setTitle(chartTitle(titleTemplate, current));
}

void TAnalysisChart::reopen()
{
    SQLchart.close();
    try {
        SQLchart.open();
    } catch (...) {
        showRows();
        throw;
    }
    showRows();
}

void TAnalysisChart::showRows()
{
    QStringList labels;
    QList<qreal> values;
    if (SQLchart.isOpen()) {
        for (SQLchart.first(); !SQLchart.eof(); SQLchart.next()) {
            labels.append(SQLchart.field(QStringLiteral("description")).toString());
            values.append(SQLchart.field(QStringLiteral("value")).toDouble());
        }
    }
    setBars(labels, values);
}

void TAnalysisChart::mousePressEvent(QMouseEvent *event)
{
    BarChart::mousePressEvent(event);
    // The base class handles the press first; the signal carries the global position so the caller
    // can place a popup menu there.
    emit pressed(event->button(), event->globalPosition().toPoint());
}

} // namespace analyzes
