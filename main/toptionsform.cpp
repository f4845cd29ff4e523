#include "main/toptionsform.h"

namespace vantorel {

TOptionsForm::TOptionsForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
}

} // namespace vantorel
