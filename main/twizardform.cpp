#include "main/twizardform.h"

namespace vantorel {

TWizardForm::TWizardForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
}

} // namespace vantorel
