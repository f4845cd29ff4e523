#include "common/widgets/dbedit.h"

namespace vtl::widgets {

DBEdit::DBEdit(QWidget *parent) : Edit(parent)
{
    connect(&m_link, &FieldLink::changed, this, &DBEdit::showField);
}

void DBEdit::showField()
{
    // What the user is typing stays until the editing is done.
    if (hasFocus() && isModified())
        return;
    setText(m_link.text());
    setModified(false);
}

bool DBEdit::finishEditing()
{
    if (!isModified())
        return true;
    const bool written = m_link.write(text(), this);
    if (!written)
        setText(m_link.text());
    setModified(false);
    return written;
}

} // namespace vtl::widgets
