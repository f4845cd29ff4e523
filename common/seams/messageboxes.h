#pragma once
#include <QString>

class QWidget;

namespace vtl {

/// The answer of a confirmation box; only Yes lets a delete proceed.
enum class Answer { Yes, No, Ignore };

/// One message box as it is asked for: what kind, its caption and its text.
struct Message
{
    enum class Kind { Information, Error, Confirmation };
    Kind kind = Kind::Information;
    QString caption;
    QString text;
    /// The button Enter presses in a confirmation box.
    Answer defaultAnswer = Answer::No;
    bool operator==(const Message &) const = default;
};

/// The one place that shows message boxes. The default shows the toolkit's boxes;
/// tests install a recorder that notes each message and answers from a queue.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual Answer show(const Message &message, QWidget *parent) = 0;

    /// Makes `boxes` the current message boxes (nullptr: the toolkit's again);
    /// returns the previous ones so that a replacement can put them back.
    static MessageBoxes *install(MessageBoxes *boxes);
    static MessageBoxes &current();
};

/// A plain message box with the application's name as caption.
void showMessage(const QString &text, QWidget *parent = nullptr);
/// The standard error box showing the error's own message.
void showError(const QString &text, QWidget *parent = nullptr);
/// A confirmation box with the buttons Yes, No and Ignore; closing it counts as No. Enter
/// answers `defaultAnswer`: No, so that a question that deletes or drops something never
/// does so at a key pressed to move on.
Answer confirm(const QString &caption, const QString &text, QWidget *parent = nullptr,
               Answer defaultAnswer = Answer::No);

} // namespace vtl
