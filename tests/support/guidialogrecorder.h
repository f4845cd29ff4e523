#pragma once
#include "common/seams/dialogrunner.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace vtl::test {

/// Takes the place of modal dialog runs while it lives. Each run shows the dialog
/// (so its show handlers run), lets the next queued play act as the user, and
/// returns the result the dialog was closed with; a dialog still open after the
/// play is rejected. A run without a queued play fails the test.
class DialogRecorder final : public DialogRunner
{
public:
    using Play = std::function<void(QDialog &)>;

    DialogRecorder();
    ~DialogRecorder() override;
    DialogRecorder(const DialogRecorder &) = delete;
    DialogRecorder &operator=(const DialogRecorder &) = delete;

    /// Queues what the user does in the next dialog.
    void answer(Play play);

    /// The class name of every dialog run, in order.
    QStringList shown;

    int exec(QDialog &dialog) override;

private:
    QList<Play> plays_;
    DialogRunner *previous_;
};

} // namespace vtl::test
