#include "common/widgets/edit.h"

#include "common/seams/messageboxes.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopeGuard>

#include <stdexcept>

namespace vtl::widgets {

Edit::Edit(QWidget *parent) : QLineEdit(parent)
{
    // A new text, typed or set, is a new editing for the next end; the text the end's own
    // work puts into the field is not.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_ending)
            m_ended = false;
    });
}

bool Edit::focusLeavesForGood(Qt::FocusReason reason)
{
    // A message box or a calendar popup gives the focus back when it closes.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool Edit::endEditing()
{
    if (m_ended)
        return true;
    if (!finishEditing())
        return false;
    m_ended = true;
    m_ending = true;
    const auto ending = qScopeGuard([this] { m_ending = false; });
    emit editingDone();
    return true;
}

void Edit::beginEditing()
{
    m_ended = false;
}

void Edit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && finishEditing())
        emit editingDone();
}

void Edit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (focusLeavesForGood(event->reason()))
        m_ended = false;
}

void Edit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!focusLeavesForGood(event->reason()))
        return;
    if (std::exchange(m_ended, false))
        return;
    if (finishEditing())
        emit editingDone();
}

void requireValid(std::initializer_list<Edit *> fields)
{
    for (Edit *field : fields) {
        if (!field || field->isHidden())
            continue;
        if (const std::optional<QString> refused = field->refusal()) {
            field->setFocus(Qt::OtherFocusReason);
            throw std::runtime_error(refused->toStdString());
        }
    }
}

bool Edit::finishEditing()
{
    if (isReadOnly())
        return true;
    const std::optional<QString> refused = refusal();
    if (refused)
        vtl::showError(*refused, this);
    return !refused;
}

} // namespace vtl::widgets
