#pragma once
#include <QLineEdit>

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

signals:
    void editingDone();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    /// Called before editingDone(); data-aware edits write their field here. False
    /// (the text was refused) ends the editing without editingDone().
    virtual bool finishEditing() { return true; }
};

} // namespace vtl::widgets
