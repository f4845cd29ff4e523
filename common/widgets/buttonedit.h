#pragma once
#include "common/widgets/edit.h"

class QAction;

namespace vtl::widgets {

/// An edit with a button at its right end (a number field that opens a documents
/// list, a counterparty id that opens a pick list): buttonClicked() on a click.
class ButtonEdit : public Edit
{
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget *parent = nullptr);

    /// The button, for tests and for windows that change its icon or tool tip.
    QAction *button() const { return m_button; }

signals:
    void buttonClicked();

private:
    QAction *m_button;
};

} // namespace vtl::widgets
