#include "main/tconnectionform.h"

namespace vantorel {

TConnectionForm::TConnectionForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
}

} // namespace vantorel
