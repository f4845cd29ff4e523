/*
 * Draws two bars comparing total sales of a recent period with the period of equal length just
 * before it. Each open() first advances MONTH through nextmonth in the before-open hook, binds it
 * into the query and retitles the chart. It then runs the query and turns its rows into bars. A
 * left click reopens the chart with the next length, cycling 1, 3, 6, 12 and then 3 again.
 */
#include "main/tsaleschart.h"

#include "common/seams/guarded.h"
#include "main/forms.h"
#include "main/tloginform.h"

#include <QMouseEvent>

namespace vantorel {

namespace {

// The recent half counts sales from MONTH months ago onward with no upper bound. The earlier half
// runs from 2·MONTH months ago minus a day to MONTH months ago minus a day, so the two periods
// meet with no gap. The ids 2 and 1 with order by 1 put the earlier period first.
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

} // namespace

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
    : vtl::charts::BarChart(parent)
{
    setCursor(Qt::PointingHandCursor);
    SQLchart.setSql(chartStatement);
    SQLchart.addBeforeOpen([this](vtl::db::Query &) { SQLchartBeforeOpen(); });
    setAxisTitles("Comparison of periods", "Total Sales");
    setTitle("Comparison of periods");
}

TSalesChart::~TSalesChart() = default;

void TSalesChart::SQLchartBeforeOpen()
{
    // Advanced before every opening, so even the first opening shows 1 month rather than 0.
    MONTH = nextmonth(MONTH);
    SQLchart.setParam("MONTH", MONTH);
    setTitle("Compared to " + QString::number(MONTH) + " months back");
}

void TSalesChart::open()
{
    SQLchart.setConnection(LoginForm->MySQL51.get());
    SQLchart.close();
    // On failure the chart is still redrawn from what the query holds, which is nothing when it
    // did not open, and then the error goes to the caller.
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
    // A closed query gives empty bars instead of reading rows.
    if (SQLchart.isOpen()) {
        for (SQLchart.first(); !SQLchart.eof(); SQLchart.next()) {
            // The two dates one under the other, so that both fit a small chart.
            labels.append(SQLchart.field("description").toString().replace("/", "/<br>"));
            amounts.append(SQLchart.field("value").toDouble());
        }
    }
    setBars(labels, amounts);
}

void TSalesChart::mouseReleaseEvent(QMouseEvent *event)
{
    BarChart::mouseReleaseEvent(event);
    // Only the left button reopens; other buttons reach only the base chart.
    if (event->button() == Qt::LeftButton)
        grafikaClick();
}

} // namespace vantorel
