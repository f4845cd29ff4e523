#include "common/widgets/edit.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace vtl::widgets {

namespace {

// The focus only leaves for good when it moves to another control; a popup or another
// window taking it for a moment (a message box, a calendar) gives it back.
bool leavesForGood(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

Edit::Edit(QWidget *parent) : QLineEdit(parent) {}

void Edit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        finishEditing();
        emit editingDone();
    }
}

void Edit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (leavesForGood(event->reason())) {
        finishEditing();
        emit editingDone();
    }
}

} // namespace vtl::widgets
