#pragma once
#include <QLineEdit>

#include <optional>

namespace vtl::widgets {

/// A one-line edit that reports the end of its editing the way every window of the
/// suite expects: editingDone() fires on Enter and whenever the edit loses the focus
/// to another control, changed or not (QLineEdit::editingFinished fires only on change).
class Edit : public QLineEdit
{
    Q_OBJECT
public:
    explicit Edit(QWidget *parent = nullptr);

    /// Whether losing the focus for this reason ends an editing: moving to another
    /// control does; another window or a popup taking it for a while does not.
    static bool focusLeavesForGood(Qt::FocusReason reason);

    /// Ends the editing now, as leaving the field does, without waiting for the focus to
    /// go: editingDone() fires unless the text is refused, and the focus leaving afterwards
    /// does not end it again, nor does a second call before the field's text changes or it
    /// is entered again. Returns whether the text was taken.
    bool endEditing();
    /// The field is entered anew (the focus is given to it): its next end runs again.
    void beginEditing();

    /// Why the text cannot be taken, naming the field; nothing when it can.
    virtual std::optional<QString> refusal() const { return std::nullopt; }

signals:
    void editingDone();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    /// Called before editingDone(); data-aware edits write their field here. False
    /// (the text was refused) ends the editing without editingDone(). This one refuses a
    /// text that refusal() names, with an error box, unless the field is read-only.
    virtual bool finishEditing();

private:
    /// endEditing() ended this visit of the field already.
    bool m_ended = false;
    /// editingDone() of endEditing() is running.
    bool m_ending = false;
};

/// Before a value is stored from `fields`: throws the refusal of the first shown one, in
/// their order, whose text cannot be taken (std::runtime_error, its message naming the
/// field), that field having the focus for the text to be put right.
void requireValid(std::initializer_list<Edit *> fields);

} // namespace vtl::widgets
