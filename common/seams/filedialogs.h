#pragma once
#include <QString>

class QWidget;

namespace vtl {

/// What a file dialog is asked to show.
struct FileRequest
{
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString caption = {};
    /// Folder or proposed file the dialog starts with.
    QString path = {};
    /// Name filters in the toolkit's form, e.g. "SQL files (*.sql);;All files (*)".
    QString filter = {};
    /// Suffix added to a typed name that has none (save dialogs), e.g. "sql".
    QString defaultSuffix = {};
    bool operator==(const FileRequest &) const = default;
};

/// The one place that shows open and save file dialogs. Tests install a recorder
/// that notes each request and answers with a queued file name.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    /// The chosen file, or an empty text when the user cancelled.
    virtual QString choose(const FileRequest &request, QWidget *parent) = 0;

    /// Makes `dialogs` the current ones (nullptr: the toolkit's again); returns the previous.
    static FileDialogs *install(FileDialogs *dialogs);
    static FileDialogs &current();
};

/// Asks for a file through the current file dialogs; empty when cancelled.
QString chooseFile(const FileRequest &request, QWidget *parent = nullptr);

} // namespace vtl
