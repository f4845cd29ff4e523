#pragma once
#include "common/charts/barchart.h"
#include "common/db/query.h"

namespace vantorel {

/// The sales comparison chart: the total of the most recent period against the period
/// of the same length before it; each click moves on to the next period length.
class TSalesChart : public vtl::charts::BarChart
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

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void SQLchartBeforeOpen();
    void showRows();
};

/// The period length after `month`: 0 gives 1, then 3, 6, 12 and round again from 3.
int nextmonth(int month);

} // namespace vantorel
