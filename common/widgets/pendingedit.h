#pragma once
class QHideEvent;
class QMetaObject;
class QWidget;

namespace vtl::widgets {

/// What a data-aware control does with an edit still pending (typed, its editing not
/// yet done) when its window closes or hides: Commit ends the editing as leaving the
/// field does (the text goes into the row and editingDone() lets the window save it);
/// Cancel takes the typing back. Commit is the default of every data-aware control.
enum class PendingEdit { Commit, Cancel };

/// Tells a data-aware control which of its hide events end a pending edit: those of its
/// window (or itself) being closed or hidden by the program. Minimising is not one, nor
/// the hide of a window that is being destroyed: its handlers are gone by then.
class HideWatch
{
public:
    PendingEdit onHide = PendingEdit::Commit;

    /// Call from the control's showEvent().
    void shown(const QWidget *control);
    /// Call from the control's hideEvent(): whether this hide ends a pending edit.
    bool endsEditing(const QWidget *control, const QHideEvent *event) const;

private:
    // Once the destruction of a window class with Q_OBJECT has begun, the window
    // reads as one of its base classes.
    const QMetaObject *windowClass = nullptr;
};

} // namespace vtl::widgets
