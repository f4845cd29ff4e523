#include "main/tmainform.h"

#include "main/tsaleschart.h"

namespace vantorel {

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent)
{
    setupUi(this);
    grafika = new TSalesChart(centralwidget);
}

void TMainForm::TransMenu()
{
}

} // namespace vantorel
