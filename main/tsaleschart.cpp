#include "main/tsaleschart.h"

#include "common/seams/guarded.h"
#include "main/forms.h"
#include "main/tloginform.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>

namespace vantorel {

namespace {

const char *const chartStatement =
    "(select\n"
    "2 as id,\n"
    "concat(DATE_sub(curdate(), INTERVAL :MONTH month), '/',curdate()) as description,\n"
    "ifnull(sum(total),0) as value\n"
    "from vtl_sales_mast where dat>=DATE_sub(curdate(), INTERVAL :MONTH month))\n"
    "union all\n"
    "(select\n"
    "1 as id,\n"
    "concat(DATE_sub(curdate(), INTERVAL :MONTH * 2 month)-interval 1 day, '/',DATE_sub(curdate(), INTERVAL :MONTH month)-interval 1 day) as description,\n"
    "ifnull(sum(total),0) as value\n"
    "from vtl_sales_mast where\n"
    "dat>=DATE_sub(curdate(), INTERVAL :MONTH * 2 month)-interval 1 day and\n"
    "dat<=DATE_sub(curdate(), INTERVAL :MONTH month)-interval 1 day)\n"
    "order by 1";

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
        setZValue(10);
    }

    void setText(const QString &value)
    {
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
        return QRectF(0, 0, metrics.horizontalAdvance(label) + 2 * padding, metrics.height() + padding);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        if (label.isEmpty())
            return;
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(fill.darker(140), 1));
        painter->setBrush(fill);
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

int nextmonth(int month)
{
    switch (month) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 3:
        return 6;
    case 6:
        return 12;
    default:
        return 3;
    }
}

TSalesChart::TSalesChart(QWidget *parent)
    : QChartView(parent)
    , series(new QBarSeries)
    , bars(new QBarSet(QString()))
    , periods(new QBarCategoryAxis)
    , totals(new QValueAxis)
{
    setRenderHint(QPainter::Antialiasing);
    setCursor(Qt::PointingHandCursor);
    SQLchart.setSql(chartStatement);
    SQLchart.addBeforeOpen([this](vtl::db::Query &) { SQLchartBeforeOpen(); });

    QChart *grafika = chart();
    grafika->setBackgroundBrush(skyBlue);
    grafika->setBackgroundRoundness(0);
    grafika->layout()->setContentsMargins(0, 0, 0, 0);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(skyBlue);
    grafika->setPlotAreaBackgroundBrush(cream);
    grafika->setPlotAreaBackgroundVisible(true);
    grafika->legend()->hide();
    grafika->setMargins(QMargins(6, 36, 6, 4));

    bars->setColor(lime);
    bars->setBorderColor(lime.darker(150));
    series->append(bars);
    grafika->addSeries(series);

    periods->setTitleText("Comparison of periods");
    totals->setTitleText("Total Sales");
    totals->setLabelFormat("%.0f");
    totals->setRange(0, 1);
    grafika->addAxis(periods, Qt::AlignBottom);
    grafika->addAxis(totals, Qt::AlignLeft);
    series->attachAxis(periods);
    series->attachAxis(totals);

    heading = new ChartLabel(blue, palette().color(QPalette::Button), grafika);
    heading->setText("Comparison of periods");
    fitfonts();
    connect(grafika, &QChart::plotAreaChanged, this, &TSalesChart::placeLabels);
}

TSalesChart::~TSalesChart() = default;

void TSalesChart::SQLchartBeforeOpen()
{
    MONTH = nextmonth(MONTH);
    SQLchart.setParam("MONTH", MONTH);
    heading->setText("Compared to " + QString::number(MONTH) + " months back");
    placeLabels();
}

void TSalesChart::open()
{
    SQLchart.setConnection(LoginForm->MySQL51.get());
    SQLchart.close();
    try {
        SQLchart.open();
    } catch (...) {
        showRows();
        throw;
    }
    showRows();
}

void TSalesChart::grafikaClick()
{
    vtl::guarded(this, [this] { open(); });
}

void TSalesChart::showRows()
{
    QStringList labels;
    QList<qreal> amounts;
    if (SQLchart.isOpen()) {
        for (SQLchart.first(); !SQLchart.eof(); SQLchart.next()) {
            // The two dates one under the other, so that both fit a small chart.
            labels.append(SQLchart.field("description").toString().replace("/", "/<br>"));
            amounts.append(SQLchart.field("value").toDouble());
        }
    }
    bars->remove(0, bars->count());
    bars->append(amounts);
    periods->setCategories(labels);
    const qreal highest = amounts.isEmpty() ? 0 : *std::max_element(amounts.begin(), amounts.end());
    // Room above the highest bar for its mark, on round figures.
    totals->setRange(0, highest > 0 ? highest * 1.2 : 1);
    totals->applyNiceNumbers();

    qDeleteAll(marks);
    marks.clear();
    for (qreal amount : amounts) {
        auto *mark = new ChartLabel(Qt::black, Qt::white, chart());
        mark->setFont(scaled(1, false));
        mark->setText(QString::asprintf("%.0f", amount));
        marks.append(mark);
    }
    placeLabels();
}

void TSalesChart::placeLabels()
{
    const QRectF plot = chart()->plotArea();
    heading->centreAt(QPointF(chart()->size().width() / 2, 18));
    const QList<qreal> amounts = values();
    for (int i = 0; i < marks.size() && i < amounts.size(); ++i) {
        const QPointF top = chart()->mapToPosition(QPointF(i, amounts[i]), series);
        const qreal height = marks[i]->boundingRect().height();
        marks[i]->centreAt(QPointF(top.x(), std::max(plot.top() + height / 2, top.y() - height / 2 - 2)));
    }
}

void TSalesChart::mouseReleaseEvent(QMouseEvent *event)
{
    QChartView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        grafikaClick();
}

void TSalesChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    fitfonts();
    placeLabels();
}

QFont TSalesChart::scaled(qreal size, bool bold) const
{
    // The chart is a quarter of the screen: texts follow its width, from a small
    // laptop screen to a large one.
    const qreal factor = std::clamp(width() / 480.0, 0.6, 1.4);
    QFont scaledFont = font();
    scaledFont.setPointSizeF(font().pointSizeF() * size * factor);
    scaledFont.setBold(bold);
    return scaledFont;
}

void TSalesChart::fitfonts()
{
    heading->setFont(scaled(1, true));
    periods->setTitleFont(scaled(0.85, true));
    totals->setTitleFont(scaled(0.85, true));
    periods->setLabelsFont(scaled(0.8, false));
    totals->setLabelsFont(scaled(0.8, false));
    for (ChartLabel *mark : std::as_const(marks))
        mark->setFont(scaled(1, false));
}

QString TSalesChart::title() const
{
    return heading->text();
}

QStringList TSalesChart::descriptions() const
{
    QStringList texts = periods->categories();
    texts.replaceInStrings("<br>", QString());
    return texts;
}

QList<double> TSalesChart::values() const
{
    QList<double> amounts;
    for (int i = 0; i < bars->count(); ++i)
        amounts.append(bars->at(i));
    return amounts;
}

} // namespace vantorel
