/*
 * Shows information, error and confirmation boxes through a replaceable MessageBoxes, the
 * toolkit's QMessageBox unless a test installs another. Every public helper goes through ask(),
 * which notes the opening window first and gives activation back to it after the box closes.
 * Information and error boxes answer Yes. A confirmation offers Yes, No and Ignore and turns the
 * clicked button into an Answer.
 */
#include "common/seams/messageboxes.h"

#include "common/seams/activation.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace vtl {
namespace {

class ToolkitMessageBoxes final : public MessageBoxes
{
public:
    Answer show(const Message &message, QWidget *parent) override
    {
        if (!parent)
            parent = QApplication::activeWindow();
        // An empty caption falls back to the application's display name.
        const QString caption =
            message.caption.isEmpty() ? QApplication::applicationDisplayName() : message.caption;
        switch (message.kind) {
        case Message::Kind::Information:
            QMessageBox::information(parent, caption, message.text);
            // These boxes have only an acknowledging button; Yes stands for it, so callers can
            // ignore the answer.
            return Answer::Yes;
        case Message::Kind::Error:
            QMessageBox::critical(parent, caption, message.text);
            return Answer::Yes;
        case Message::Kind::Confirmation:
            break;
        }
        QMessageBox box(QMessageBox::Question, caption, message.text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ignore, parent);
        // Any default other than Yes or Ignore falls back to No.
        box.setDefaultButton(message.defaultAnswer == Answer::Yes      ? QMessageBox::Yes
                             : message.defaultAnswer == Answer::Ignore ? QMessageBox::Ignore
                                                                       : QMessageBox::No);
        // Escape, or closing the box, answers No whatever the default button is.
        box.setEscapeButton(QMessageBox::No);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::Ignore:
            return Answer::Ignore;
        default:
            // Any other result, including the escape button, counts as No.
            return Answer::No;
        }
    }
};

ToolkitMessageBoxes toolkitBoxes;
MessageBoxes *installedBoxes = nullptr;

} // namespace

MessageBoxes *MessageBoxes::install(MessageBoxes *boxes)
{
    return std::exchange(installedBoxes, boxes);
}

MessageBoxes &MessageBoxes::current()
{
    return installedBoxes ? *installedBoxes : toolkitBoxes;
}

namespace {

// Every box goes through here: the window it was opened from is active again afterwards.
Answer ask(const Message &message, QWidget *parent)
{
    // The window is taken before the box opens; with no parent, it is the window active at that
    // moment.
    QWidget *window = openingWindow(parent);
    const Answer answer = MessageBoxes::current().show(message, parent);
    returnActivation(window);
    return answer;
}

} // namespace

void showMessage(const QString &text, QWidget *parent)
{
    // The empty caption makes the toolkit box show the application's display name.
    ask({Message::Kind::Information, {}, text}, parent);
}

void showError(const QString &text, QWidget *parent)
{
    ask({Message::Kind::Error, {}, text}, parent);
}

Answer confirm(const QString &caption, const QString &text, QWidget *parent, Answer defaultAnswer)
{
    // A confirmation's caption is given by the caller; the default answer chooses the button that
    // Enter presses.
    return ask({Message::Kind::Confirmation, caption, text, defaultAnswer}, parent);
}

} // namespace vtl
