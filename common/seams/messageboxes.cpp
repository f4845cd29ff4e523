#include "common/seams/messageboxes.h"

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
        const QString caption =
            message.caption.isEmpty() ? QApplication::applicationDisplayName() : message.caption;
        switch (message.kind) {
        case Message::Kind::Information:
            QMessageBox::information(parent, caption, message.text);
            return Answer::Yes;
        case Message::Kind::Error:
            QMessageBox::critical(parent, caption, message.text);
            return Answer::Yes;
        case Message::Kind::Confirmation:
            break;
        }
        QMessageBox box(QMessageBox::Question, caption, message.text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ignore, parent);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::Ignore:
            return Answer::Ignore;
        default:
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

void showMessage(const QString &text, QWidget *parent)
{
    MessageBoxes::current().show({Message::Kind::Information, {}, text}, parent);
}

void showError(const QString &text, QWidget *parent)
{
    MessageBoxes::current().show({Message::Kind::Error, {}, text}, parent);
}

Answer confirm(const QString &caption, const QString &text, QWidget *parent)
{
    return MessageBoxes::current().show({Message::Kind::Confirmation, caption, text}, parent);
}

} // namespace vtl
