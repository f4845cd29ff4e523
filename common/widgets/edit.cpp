#include "common/widgets/edit.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace vtl::widgets {

Edit::Edit(QWidget *parent) : QLineEdit(parent) {}

bool Edit::focusLeavesForGood(Qt::FocusReason reason)
{
    // A message box or a calendar popup gives the focus back when it closes.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void Edit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && finishEditing())
        emit editingDone();
}

void Edit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (focusLeavesForGood(event->reason()) && finishEditing())
        emit editingDone();
}

} // namespace vtl::widgets
