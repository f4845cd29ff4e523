#pragma once
#include "common/charts/barchart.h"
#include "common/db/query.h"

namespace analyzes {

/// One chart of the dashboard: the analysis put into it (query, title template,
/// parameter limits) and its own current parameter value, which lives as long as the
/// program and moves on at every opening.
class TAnalysisChart : public vtl::charts::BarChart
{
    Q_OBJECT
public:
    TAnalysisChart(int tag, QWidget *parent = nullptr);

    /// Puts an analysis into the chart; the current value stays.
    void setAnalysis(const QString &query, const QString &titleTemplate, int min, int max, int step);

    /// Closes and opens the chart's query: "SET @rn:=0", the next parameter value, the
    /// title; then the bars. A failing query leaves the chart empty and throws.
    void reopen();

    const int Tag;
    vtl::db::Query SQLchart;
    QString titleTemplate;
    int min = 0;
    int max = 0;
    int step = 0;
    int current = 0;

signals:
    /// A mouse button was pressed on the chart, at `globalPosition`.
    void pressed(Qt::MouseButton button, QPoint globalPosition);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void SQLchartBeforeOpen();
    void showRows();
};

} // namespace analyzes
