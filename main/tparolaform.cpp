#include "main/tparolaform.h"

namespace vantorel {

TParolaForm::TParolaForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
}

} // namespace vantorel
