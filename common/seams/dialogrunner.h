#pragma once

class QDialog;

namespace vtl {

/// The one place that runs dialogs modally. The default calls QDialog::exec();
/// tests install a recorder that notes the dialog and plays the user's part.
class DialogRunner
{
public:
    virtual ~DialogRunner() = default;
    /// Runs `dialog` modally and returns its result code (QDialog::Accepted ...).
    virtual int exec(QDialog &dialog) = 0;

    /// Makes `runner` the current one (nullptr: QDialog::exec again); returns the previous.
    static DialogRunner *install(DialogRunner *runner);
    static DialogRunner &current();
};

/// Shows `dialog` modally through the current runner and returns its result code.
int execDialog(QDialog &dialog);

} // namespace vtl
