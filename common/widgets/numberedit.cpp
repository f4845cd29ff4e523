/*
 * Edit that reads and writes its text as a number through vtl::number and vtl::numberText, and
 * refuses, as a Decimal field would, a trimmed text that is no number.
 */
#include "common/widgets/numberedit.h"

#include "common/formats.h"
#include "common/widgets/fieldcaption.h"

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

std::optional<QString> NumberEdit::refusal() const
{
    return refusedValue(vtl::db::FieldType::Decimal, text().trimmed(), fieldCaption(this));
}

} // namespace vtl::widgets
