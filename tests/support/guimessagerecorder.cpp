/*
 * Replaces the message boxes while alive: show() records every message and answers confirmations
 * from the queued answers, oldest first. The destructor reinstalls the previous boxes and fails
 * the test on leftover answers.
 */
#include "tests/support/guimessagerecorder.h"

#include <gtest/gtest.h>

namespace vtl::test {

MessageRecorder::MessageRecorder() : previous_(MessageBoxes::install(this)) {}

MessageRecorder::~MessageRecorder()
{
    MessageBoxes::install(previous_);
    EXPECT_TRUE(answers_.isEmpty()) << answers_.size() << " queued confirmation answer(s) never asked for";
}

void MessageRecorder::answer(Answer answer)
{
    answers_.append(answer);
}

QStringList MessageRecorder::errors() const
{
    QStringList texts;
    for (const Message &message : messages)
        if (message.kind == Message::Kind::Error)
            texts.append(message.text);
    return texts;
}

Answer MessageRecorder::show(const Message &message, QWidget *)
{
    messages.append(message);
    // Only confirmations take a queued answer, so errors and notices need no answer() and get Yes.
    if (message.kind != Message::Kind::Confirmation)
        return Answer::Yes;
    if (answers_.isEmpty()) {
        ADD_FAILURE() << "unexpected confirmation \"" << message.caption.toStdString() << "\": "
                      << message.text.toStdString();
        return Answer::No;
    }
    return answers_.takeFirst();
}

} // namespace vtl::test
