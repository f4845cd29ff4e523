/*
 * Runs dialogs through a replaceable DialogRunner, which calls QDialog::exec() unless a test
 * installs another, and gives activation back to the opening window afterwards.
 */
#include "common/seams/dialogrunner.h"

#include "common/seams/activation.h"

#include <QDialog>
#include <utility>

namespace vtl {
namespace {

class ModalRunner final : public DialogRunner
{
public:
    int exec(QDialog &dialog) override { return dialog.exec(); }
};

ModalRunner modalRunner;
DialogRunner *installedRunner = nullptr;

} // namespace

DialogRunner *DialogRunner::install(DialogRunner *runner)
{
    return std::exchange(installedRunner, runner);
}

DialogRunner &DialogRunner::current()
{
    return installedRunner ? *installedRunner : modalRunner;
}

int execDialog(QDialog &dialog)
{
    // The window is taken before exec, while the opener is still active; when the dialog closes,
    // activation may otherwise be left nowhere.
    QWidget *window = openingWindow(dialog.parentWidget());
    const int result = DialogRunner::current().exec(dialog);
    returnActivation(window);
    return result;
}

} // namespace vtl
