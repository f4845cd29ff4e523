#pragma once
#include "common/seams/filedialogs.h"

#include <QList>
#include <QStringList>

namespace vtl::test {

/// Takes the place of the file dialogs while it lives: notes each request and
/// answers with the next queued file name (an empty name: cancelled). A request
/// without a queued answer, or an answer never asked for, fails the test.
class FileDialogRecorder final : public FileDialogs
{
public:
    FileDialogRecorder();
    ~FileDialogRecorder() override;
    FileDialogRecorder(const FileDialogRecorder &) = delete;
    FileDialogRecorder &operator=(const FileDialogRecorder &) = delete;

    void answer(const QString &fileName);

    QList<FileRequest> requests;

    QString choose(const FileRequest &request, QWidget *parent) override;

private:
    QStringList answers_;
    FileDialogs *previous_;
};

} // namespace vtl::test
