/*
 * Replaces the file dialogs while alive: choose() records each request and returns the oldest
 * queued name. With none queued, it fails the test and returns an empty name. The destructor
 * reinstalls the previous dialogs.
 */
#include "tests/support/guifilerecorder.h"

#include <gtest/gtest.h>

namespace vtl::test {

FileDialogRecorder::FileDialogRecorder() : previous_(FileDialogs::install(this)) {}

FileDialogRecorder::~FileDialogRecorder()
{
    FileDialogs::install(previous_);
    EXPECT_TRUE(answers_.isEmpty()) << answers_.size() << " queued file name(s) never asked for";
}

void FileDialogRecorder::answer(const QString &fileName)
{
    answers_.append(fileName);
}

QString FileDialogRecorder::choose(const FileRequest &request, QWidget *)
{
    requests.append(request);
    if (answers_.isEmpty()) {
        ADD_FAILURE() << "unexpected file dialog \"" << request.caption.toStdString() << "\"";
        return {};
    }
    return answers_.takeFirst();
}

} // namespace vtl::test
