/*
 * Routes Enter in a field to a callback through an event filter that the field owns. It also moves
 * the focus from one field to the next as that callback would, ending the editing of the Edit that
 * is left through endEditing() and restarting the next one's with beginEditing().
 */
#include "common/widgets/enterchain.h"

#include "common/widgets/edit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace vtl::widgets {

namespace {

class EnterFilter : public QObject
{
public:
    EnterFilter(QWidget *field, std::function<void()> action) : QObject(field), m_action(std::move(action)) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_action();
        // Returning true swallows the key, so the field's own Enter handling, such as Edit's
        // editingDone(), does not run as well.
        return true;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void onEnter(QWidget *field, std::function<void()> action)
{
    field->installEventFilter(new EnterFilter(field, std::move(action)));
}

bool moveFocus(QWidget *from, QWidget *to)
{
    // The work of the field left may open a dialog that closes the window or moves on itself.
    const QPointer<QWidget> next(to);
    // Moving from a field to itself ends nothing.
    if (auto *edit = qobject_cast<Edit *>(from); edit && edit != to && !edit->endEditing())
        return false;
    // Null when the work of the field that was left deleted the target.
    if (!next)
        return false;
    next->setFocus(Qt::TabFocusReason);
    if (auto *edit = qobject_cast<Edit *>(next.data()))
        edit->beginEditing();
    if (auto *line = qobject_cast<QLineEdit *>(next.data()))
        line->selectAll();
    return true;
}

} // namespace vtl::widgets
