#pragma once
#include "common/seams/desktop.h"

#include <QList>
#include <QUrl>

namespace vtl::test {

/// Takes the place of the desktop while it lives: notes every URL or file opened
/// instead of starting a browser or program.
class DesktopRecorder final : public Desktop
{
public:
    DesktopRecorder();
    ~DesktopRecorder() override;
    DesktopRecorder(const DesktopRecorder &) = delete;
    DesktopRecorder &operator=(const DesktopRecorder &) = delete;

    QList<QUrl> opened;
    /// What open() reports back (a desktop without a browser says false).
    bool accepts = true;

    bool open(const QUrl &url) override;

private:
    Desktop *previous_;
};

} // namespace vtl::test
