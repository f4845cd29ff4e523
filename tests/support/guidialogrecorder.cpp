/*
 * Replaces the modal dialog runner while alive: exec() records each dialog's class name, shows the
 * dialog for real and lets the oldest queued play act on it, then returns the dialog's result. The
 * destructor reinstalls the previous runner and fails the test if plays remain.
 */
#include "tests/support/guidialogrecorder.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace vtl::test {

DialogRecorder::DialogRecorder() : previous_(DialogRunner::install(this)) {}

DialogRecorder::~DialogRecorder()
{
    DialogRunner::install(previous_);
    EXPECT_TRUE(plays_.isEmpty()) << plays_.size() << " queued dialog play(s) never run";
}

void DialogRecorder::answer(Play play)
{
    plays_.append(std::move(play));
}

int DialogRecorder::exec(QDialog &dialog)
{
    shown.append(QString::fromLatin1(dialog.metaObject()->className()));
    // Preset so that a missing play, or a play that accepts nothing, yields Rejected.
    dialog.setResult(QDialog::Rejected);
    if (plays_.isEmpty()) {
        ADD_FAILURE() << "unexpected dialog " << shown.last().toStdString();
        return QDialog::Rejected;
    }
    const Play play = plays_.takeFirst();
    // Taken before show() so that activation can be handed back afterwards.
    QWidget *const before = QApplication::activeWindow();
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    play(dialog);
    if (dialog.isVisible())
        dialog.reject();
    // The window manager gives the activation back to the window the dialog came from.
    if (before && before->isVisible()) {
        before->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(before));
    }
    return dialog.result();
}

} // namespace vtl::test
