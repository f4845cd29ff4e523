#pragma once
#include "tests/support/guidesktoprecorder.h"
#include "tests/support/guidialogrecorder.h"
#include "tests/support/guifilerecorder.h"
#include "tests/support/guimessagerecorder.h"

#include <gtest/gtest.h>

namespace vtl::test {

/// A fixture for window tests: every seam that would wait for a user, or start a
/// browser, is replaced by its recorder for the test's lifetime.
class GuiTest : public ::testing::Test
{
protected:
    MessageRecorder messages;
    DialogRecorder dialogs;
    FileDialogRecorder files;
    DesktopRecorder desktop;
};

} // namespace vtl::test
