#pragma once
#include <QChartView>
#include <QList>

#include "common/db/query.h"

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QValueAxis;

namespace vantorel {

class ChartLabel;

/// The sales comparison chart: the total of the most recent period against the period
/// of the same length before it; each click moves on to the next period length.
class TSalesChart : public QChartView
{
    Q_OBJECT
public:
    explicit TSalesChart(QWidget *parent = nullptr);
    ~TSalesChart() override;

    /// Opens the chart's query for the next period length; a database error is thrown
    /// to the caller (the main window's first show stops there).
    void open();
    /// A click on the chart: the next period length, a database error shown.
    void grafikaClick();

    /// The period length in months of the last opening; 0 before the first.
    int MONTH = 0;
    /// Two rows, the earlier period (id 1) first: id, description, value.
    vtl::db::Query SQLchart;

    QString title() const;
    /// The bars as shown, earlier period first.
    QStringList descriptions() const;
    QList<double> values() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SQLchartBeforeOpen();
    void showRows();
    void placeLabels();
    void fitfonts();
    QFont scaled(qreal size, bool bold) const;

    QBarSeries *series;
    QBarSet *bars;
    QBarCategoryAxis *periods;
    QValueAxis *totals;
    ChartLabel *heading;
    QList<ChartLabel *> marks;
};

/// The period length after `month`: 0 gives 1, then 3, 6, 12 and round again from 3.
int nextmonth(int month);

} // namespace vantorel
