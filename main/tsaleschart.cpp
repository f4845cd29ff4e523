#include "main/tsaleschart.h"

namespace vantorel {

TSalesChart::TSalesChart(QWidget *parent)
    : QChartView(parent)
{
}

void TSalesChart::open()
{
}

} // namespace vantorel
