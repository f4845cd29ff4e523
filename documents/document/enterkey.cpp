#include "documents/document/enterkey.h"

#include "common/widgets/edit.h"

namespace document {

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
