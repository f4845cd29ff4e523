#include "documents/document/enterkey.h"

#include "common/widgets/edit.h"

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

EditingEnd::EditingEnd(vtl::widgets::Edit *field, std::function<void()> action)
    : QObject(field), m_action(std::move(action))
{
    connect(field, &QLineEdit::textChanged, this, [this] { m_done = false; });
}

// The action may itself move the focus out of the field (a dialog it opens gives the focus
// to another field): that end is the one already running.
void EditingEnd::finish()
{
    if (m_done || m_running)
        return;
    m_running = true;
    try {
        m_action();
    } catch (...) {
        m_running = false;
        throw;
    }
    m_running = false;
    m_done = true;
}

} // namespace document
