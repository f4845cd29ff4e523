/*
 * Installs itself as the desktop on construction and reinstalls the previous one on destruction;
 * open() records each URL and returns accepts.
 */
#include "tests/support/guidesktoprecorder.h"

namespace vtl::test {

DesktopRecorder::DesktopRecorder() : previous_(Desktop::install(this)) {}

DesktopRecorder::~DesktopRecorder()
{
    Desktop::install(previous_);
}

bool DesktopRecorder::open(const QUrl &url)
{
    opened.append(url);
    return accepts;
}

} // namespace vtl::test
