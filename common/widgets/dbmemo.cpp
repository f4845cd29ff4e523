/*
 * Keeps a multi-line text in step with one query field through its FieldLink: each changed()
 * redraws the text, and leaving the control for good or a program hide of its own window writes
 * pending typing back through finishEditing(). The document's modified flag marks that pending
 * typing, and finishEditing() and a cancelling hide both clear it.
 */
#include "common/widgets/dbmemo.h"

#include "common/widgets/edit.h"

#include <QFocusEvent>
#include <QHideEvent>
#include <QShowEvent>

namespace vtl::widgets {

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(&m_link, &FieldLink::changed, this, &DBMemo::showField);
}

void DBMemo::showField()
{
    // Typing still in progress is not overwritten when the row moves or changes under it.
    if (hasFocus() && document()->isModified())
        return;
    setPlainText(m_link.text());
    document()->setModified(false);
}

bool DBMemo::finishEditing()
{
    const bool written = !document()->isModified() || m_link.write(toPlainText(), this);
    if (!written)
        setPlainText(m_link.text());
    document()->setModified(false);
    return written;
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (Edit::focusLeavesForGood(event->reason()) && finishEditing())
        emit editingDone();
}

void DBMemo::showEvent(QShowEvent *event)
{
    QPlainTextEdit::showEvent(event);
    m_hide.shown(this);
}

void DBMemo::hideEvent(QHideEvent *event)
{
    QPlainTextEdit::hideEvent(event);
    if (!document()->isModified() || !m_hide.endsEditing(this, event))
        return;
    if (m_hide.onHide == PendingEdit::Cancel) {
        setPlainText(m_link.text());
        document()->setModified(false);
    } else if (finishEditing()) {
        emit editingDone();
    }
}

} // namespace vtl::widgets
