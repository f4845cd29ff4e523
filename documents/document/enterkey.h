#pragma once
#include <QObject>

#include <functional>

class QWidget;

namespace vtl::widgets {
class Edit;
}

namespace document {

/// Runs `action` when Enter is pressed in `field`, the way the module windows move the
/// focus along their fields. The key goes no further: the field's editing ends when the
/// focus leaves it, once.
void onEnter(QWidget *field, std::function<void()> action);

/// Moves the focus on to the next field as Enter does along a window's fields: the field
/// entered has its text selected, so typing replaces it (as when it is entered with Tab).
void moveFocus(QWidget *next);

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
