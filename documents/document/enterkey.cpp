#include "documents/document/enterkey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace document {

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

void moveFocus(QWidget *next)
{
    next->setFocus(Qt::TabFocusReason);
}

} // namespace document
