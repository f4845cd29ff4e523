/*
 * Shows open and save file dialogs through a replaceable FileDialogs, the toolkit's QFileDialog
 * unless a test installs another, and returns the chosen path or an empty string.
 */
#include "common/seams/filedialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <utility>

namespace vtl {
namespace {

class ToolkitFileDialogs final : public FileDialogs
{
public:
    QString choose(const FileRequest &request, QWidget *parent) override
    {
        // Without a parent, the active window becomes the parent, so the dialog opens over it.
        QFileDialog dialog(parent ? parent : QApplication::activeWindow(), request.caption,
                           request.path, request.filter);
        const bool save = request.mode == FileRequest::Mode::Save;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // ExistingFile makes an open dialog accept only a file that is there; AnyFile lets a save
        // dialog name a new one.
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        // value(0) yields an empty string for an empty list, which reads the same as a cancel.
        return dialog.selectedFiles().value(0);
    }
};

ToolkitFileDialogs toolkitDialogs;
FileDialogs *installedDialogs = nullptr;

} // namespace

FileDialogs *FileDialogs::install(FileDialogs *dialogs)
{
    return std::exchange(installedDialogs, dialogs);
}

FileDialogs &FileDialogs::current()
{
    return installedDialogs ? *installedDialogs : toolkitDialogs;
}

QString chooseFile(const FileRequest &request, QWidget *parent)
{
    return FileDialogs::current().choose(request, parent);
}

} // namespace vtl
