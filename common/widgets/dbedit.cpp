/*
 * Ties an Edit to one query field through FieldLink. showField() refreshes the text when the field
 * changes, and finishEditing() writes a modified text back. hideEvent() commits or discards typing
 * still pending, as HideWatch and the chosen PendingEdit decide.
 */
#include "common/widgets/dbedit.h"

#include <QHideEvent>
#include <QShowEvent>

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
    // A refused write puts the stored text back. The modified flag is cleared either way, so the
    // same text is not written twice.
    if (!written)
        setText(m_link.text());
    setModified(false);
    return written;
}

void DBEdit::showEvent(QShowEvent *event)
{
    Edit::showEvent(event);
    m_hide.shown(this);
}

void DBEdit::hideEvent(QHideEvent *event)
{
    Edit::hideEvent(event);
    // Nothing happens unless there is typing pending and HideWatch says this hide ends the
    // editing.
    if (!isModified() || !m_hide.endsEditing(this, event))
        return;
    if (m_hide.onHide == PendingEdit::Cancel) {
        setText(m_link.text());
        setModified(false);
    } else if (finishEditing()) {
        emit editingDone();
    }
}

} // namespace vtl::widgets
