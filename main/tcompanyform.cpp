#include "main/tcompanyform.h"

namespace vantorel {

TCompanyForm::TCompanyForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
}

} // namespace vantorel
