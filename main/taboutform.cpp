#include "main/taboutform.h"

namespace vantorel {

TAboutForm::TAboutForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
}

} // namespace vantorel
