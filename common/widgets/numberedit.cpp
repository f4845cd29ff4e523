#include "common/widgets/numberedit.h"

#include "common/formats.h"

namespace vtl::widgets {

NumberEdit::NumberEdit(QWidget *parent) : Edit(parent) {}

double NumberEdit::value() const
{
    return vtl::number(text());
}

void NumberEdit::setValue(double value)
{
    setText(vtl::numberText(value));
}

} // namespace vtl::widgets
