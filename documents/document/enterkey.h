#pragma once
#include <QObject>

#include <functional>

namespace vtl::widgets {
class Edit;
}

namespace document {

/// The end of a field's editing, run once per text: Enter may end it before the focus
/// moves on, and the focus leaving afterwards does not run it again on the text it left
/// there. Any change of the text, typed or set, makes the next end run again.
class EditingEnd : public QObject
{
    Q_OBJECT
public:
    /// `action` runs when the field's editing is done; an exception it throws leaves the
    /// text unhandled, so the next end runs it again.
    EditingEnd(vtl::widgets::Edit *field, std::function<void()> action);

    /// Ends the editing now, as Enter does: runs the action unless this text was handled.
    void finish();

private:
    std::function<void()> m_action;
    bool m_done = false;
    bool m_running = false;
};

} // namespace document
