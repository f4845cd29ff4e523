#pragma once
#include <QChartView>

namespace vantorel {

/// The sales comparison chart: the total of the most recent period against the period
/// of the same length before it; each click moves on to the next period length.
class TSalesChart : public QChartView
{
    Q_OBJECT
public:
    explicit TSalesChart(QWidget *parent = nullptr);

    /// Opens the chart's query for the next period length; a database error is thrown
    /// to the caller (the main window's first show stops there).
    void open();
};

} // namespace vantorel
