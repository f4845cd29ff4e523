#include "tests/support/guidialogrecorder.h"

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
    dialog.setResult(QDialog::Rejected);
    if (plays_.isEmpty()) {
        ADD_FAILURE() << "unexpected dialog " << shown.last().toStdString();
        return QDialog::Rejected;
    }
    const Play play = plays_.takeFirst();
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    play(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

} // namespace vtl::test
