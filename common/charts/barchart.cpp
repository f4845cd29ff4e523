/*
 * Draws a bar chart with Qt Charts and lays its own rounded text boxes over it: one title box and
 * one value mark per bar. The constructor builds one series with one bar set, a category axis and
 * a value axis, and these are reused for every call to setBars. setBars swaps in new values and
 * labels, sets the axis range and recreates the marks. placeLabels positions the title and marks
 * from the current plot area and bar values. It runs whenever the chart reports a plot area
 * change, and on a resize after fitFonts has rescaled every text to the widget's width.
 */
#include "common/charts/barchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>

namespace vtl::charts {

namespace {

const QColor cream(255, 251, 240);
const QColor skyBlue(166, 202, 240);
const QColor lime(0, 255, 0);
const QColor blue(0, 0, 255);

} // namespace

/// A text in a rounded rectangle over the chart: its title and the bars' marks.
class ChartLabel : public QGraphicsItem
{
public:
    ChartLabel(const QColor &textColour, const QColor &fill, QGraphicsItem *parent)
        : QGraphicsItem(parent), textColour(textColour), fill(fill)
    {
        // A z value of 10 stacks the label above sibling items that keep a lower z value, so a
        // mark close to a bar's top is not covered by it.
        setZValue(10);
    }

    void setText(const QString &value)
    {
        // boundingRect depends on the text, so the scene must be told before the text changes, or
        // it keeps the old area and leaves traces of the old box.
        prepareGeometryChange();
        label = value;
    }
    QString text() const { return label; }
    void setFont(const QFont &value)
    {
        prepareGeometryChange();
        font = value;
    }
    /// Puts the label's centre at `centre`.
    void centreAt(QPointF centre) { setPos(centre - boundingRect().center()); }

    QRectF boundingRect() const override
    {
        const QFontMetricsF metrics(font);
        // The box is the text's advance plus 6 on each side, and the font height plus 6, with its
        // origin at (0,0). A 40-wide text with height 15 gives 52 by 21, which centreAt uses to
        // offset the position.
        return QRectF(0, 0, metrics.horizontalAdvance(label) + 2 * padding, metrics.height() + padding);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // An empty label still has a 12 by 6 box, but nothing is painted in it.
        if (label.isEmpty())
            return;
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(fill.darker(140), 1));
        painter->setBrush(fill);
        // The half-pixel inset puts the 1-pixel border on pixel centres inside the bounding
        // rectangle, so its outer half is not cut off.
        const QRectF box = boundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
        painter->drawRoundedRect(box, 5, 5);
        painter->setFont(font);
        painter->setPen(textColour);
        painter->drawText(box, Qt::AlignCenter, label);
    }

private:
    static constexpr qreal padding = 6;
    QColor textColour;
    QColor fill;
    QFont font;
    QString label;
};

// The series, bar set and axes are created without a parent; appending the set and adding the
// series and axes to the chart hands them to Qt Charts to own.
BarChart::BarChart(QWidget *parent)
    : QChartView(parent)
    , series(new QBarSeries)
    , bars(new QBarSet(QString()))
    , categories(new QBarCategoryAxis)
    , amounts(new QValueAxis)
{
    setRenderHint(QPainter::Antialiasing);
    QChart *graph = chart();
    graph->setBackgroundBrush(skyBlue);
    graph->setBackgroundRoundness(0);
    graph->layout()->setContentsMargins(0, 0, 0, 0);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(skyBlue);
    graph->setPlotAreaBackgroundBrush(cream);
    graph->setPlotAreaBackgroundVisible(true);
    graph->legend()->hide();
    // The top margin of 36 leaves the band in which placeLabels centres the title, at y 18.
    graph->setMargins(QMargins(6, 36, 6, 4));

    bars->setColor(lime);
    bars->setBorderColor(lime.darker(150));
    series->append(bars);
    graph->addSeries(series);

    amounts->setLabelFormat("%.0f");
    // A range of 0 to 1 gives the empty chart a usable value axis until setBars sets its own.
    amounts->setRange(0, 1);
    graph->addAxis(categories, Qt::AlignBottom);
    graph->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(amounts);

    // As a child item of the chart, the heading moves with it; its fill follows the palette's
    // button colour.
    heading = new ChartLabel(blue, palette().color(QPalette::Button), graph);
    fitFonts();
    // A new axis layout moves the bars, so the marks are placed again.
    connect(graph, &QChart::plotAreaChanged, this, &BarChart::placeLabels);
}

BarChart::~BarChart() = default;

void BarChart::setTitle(const QString &text)
{
    heading->setText(text);
    placeLabels();
}

QString BarChart::title() const
{
    return heading->text();
}

void BarChart::setAxisTitles(const QString &bottom, const QString &left)
{
    categories->setTitleText(bottom);
    amounts->setTitleText(left);
}

void BarChart::setBars(const QStringList &labels, const QList<qreal> &values)
{
    // Clearing first makes the set hold exactly the new values, in order.
    bars->remove(0, bars->count());
    bars->append(values);
    categories->setCategories(labels);
    // No values gives 0. A highest value of 50 gives a range of 0 to 60 before applyNiceNumbers
    // rounds the ends; a highest value of 0 or below gives 0 to 1.
    const qreal highest = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    // Room above the highest bar for its mark, on round figures.
    amounts->setRange(0, highest > 0 ? highest * 1.2 : 1);
    amounts->applyNiceNumbers();

    // Deleting the items also takes them off the scene; one new mark per value follows.
    qDeleteAll(marks);
    marks.clear();
    for (qreal amount : values) {
        auto *mark = new ChartLabel(Qt::black, Qt::white, chart());
        mark->setFont(scaled(1, false));
        // The mark shows the value rounded to a whole number: 12.7 reads "13".
        mark->setText(QString::asprintf("%.0f", amount));
        marks.append(mark);
    }
    placeLabels();
}

void BarChart::placeLabels()
{
    const QRectF plot = chart()->plotArea();
    heading->centreAt(QPointF(chart()->size().width() / 2, 18));
    const QList<qreal> shown = values();
    // Both bounds are checked, so a mark without a value, or a value without a mark, is skipped.
    for (int i = 0; i < marks.size() && i < shown.size(); ++i) {
        // Mapping the point (index, value) against the series gives the top centre of bar i in
        // chart coordinates.
        const QPointF top = chart()->mapToPosition(QPointF(i, shown[i]), series);
        const qreal height = marks[i]->boundingRect().height();
        // The mark sits 2 pixels above the bar's top, but its centre never goes above the plot top
        // plus half its height. With a plot top of 36 and a mark height of 21, the centre stays at
        // or below 46.5, even for the tallest bar.
        marks[i]->centreAt(QPointF(top.x(), std::max(plot.top() + height / 2, top.y() - height / 2 - 2)));
    }
}

void BarChart::resizeEvent(QResizeEvent *event)
{
    // The base class resizes the chart first. The fonts follow the new width, and only then are
    // the boxes placed, because their sizes depend on the fonts.
    QChartView::resizeEvent(event);
    fitFonts();
    placeLabels();
}

QFont BarChart::scaled(qreal size, bool bold) const
{
    // A chart is a quarter of the screen: texts follow its width, from a small
    // laptop screen to a large one.
    const qreal factor = std::clamp(width() / 480.0, 0.6, 1.4);
    QFont scaledFont = font();
    scaledFont.setPointSizeF(font().pointSizeF() * size * factor);
    scaledFont.setBold(bold);
    return scaledFont;
}

void BarChart::fitFonts()
{
    heading->setFont(scaled(1, true));
    categories->setTitleFont(scaled(0.85, true));
    amounts->setTitleFont(scaled(0.85, true));
    categories->setLabelsFont(scaled(0.8, false));
    amounts->setLabelsFont(scaled(0.8, false));
    // The marks get the same size as in setBars, so a resize keeps them consistent.
    for (ChartLabel *mark : std::as_const(marks))
        mark->setFont(scaled(1, false));
}

QStringList BarChart::descriptions() const
{
    QStringList texts = categories->categories();
    // Removing "<br>" joins the two lines directly: "North<br>Sea" reads "NorthSea".
    texts.replaceInStrings("<br>", QString());
    return texts;
}

QList<double> BarChart::values() const
{
    QList<double> shown;
    // The values are read back from the bar set, so placeLabels works from what the chart actually
    // shows.
    for (int i = 0; i < bars->count(); ++i)
        shown.append(bars->at(i));
    return shown;
}

} // namespace vtl::charts
