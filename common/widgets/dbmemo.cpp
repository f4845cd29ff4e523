#include "common/widgets/dbmemo.h"

#include "common/widgets/edit.h"

#include <QFocusEvent>

namespace vtl::widgets {

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(&m_link, &FieldLink::changed, this, &DBMemo::showField);
}

void DBMemo::showField()
{
    if (hasFocus() && document()->isModified())
        return;
    setPlainText(m_link.text());
    document()->setModified(false);
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!Edit::focusLeavesForGood(event->reason()))
        return;
    const bool written = !document()->isModified() || m_link.write(toPlainText(), this);
    if (!written)
        setPlainText(m_link.text());
    document()->setModified(false);
    if (written)
        emit editingDone();
}

} // namespace vtl::widgets
