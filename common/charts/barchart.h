#pragma once
#include <QChartView>
#include <QList>
#include <QStringList>

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QValueAxis;

namespace vtl::charts {

class ChartLabel;

/// A bar chart in the suite's colours: lime bars on a cream plot area, sky blue around
/// it, the title in blue in a rounded box over the chart, each bar's value ("%.0f") in
/// a rounded box above it and its label under it. Texts scale with the chart's width.
class BarChart : public QChartView
{
    Q_OBJECT
public:
    explicit BarChart(QWidget *parent = nullptr);
    ~BarChart() override;

    void setTitle(const QString &text);
    QString title() const;
    void setAxisTitles(const QString &bottom, const QString &left);

    /// Shows one bar per label, in order; "<br>" in a label breaks its line.
    void setBars(const QStringList &labels, const QList<qreal> &values);
    /// The labels as shown (line breaks removed) and the bars' values.
    QStringList descriptions() const;
    QList<double> values() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeLabels();
    void fitFonts();
    QFont scaled(qreal size, bool bold) const;

    QBarSeries *series;
    QBarSet *bars;
    QBarCategoryAxis *categories;
    QValueAxis *amounts;
    ChartLabel *heading;
    QList<ChartLabel *> marks;
};

} // namespace vtl::charts
