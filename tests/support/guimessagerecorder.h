#pragma once
#include "common/seams/messageboxes.h"

#include <QList>
#include <QStringList>

namespace vtl::test {

/// Takes the place of the message boxes while it lives: notes every message and
/// answers confirmations from a queue. An unexpected confirmation, or an answer
/// left in the queue at the end, fails the test.
class MessageRecorder final : public MessageBoxes
{
public:
    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    /// Queues the answer to the next confirmation box.
    void answer(Answer answer);
    /// The texts of the error boxes shown so far.
    QStringList errors() const;

    /// Every message box asked for, in order.
    QList<Message> messages;

    Answer show(const Message &message, QWidget *parent) override;

private:
    QList<Answer> answers_;
    MessageBoxes *previous_;
};

} // namespace vtl::test
