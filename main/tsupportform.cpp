#include "main/tsupportform.h"

namespace vantorel {

TSupportForm::TSupportForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
}

} // namespace vantorel
