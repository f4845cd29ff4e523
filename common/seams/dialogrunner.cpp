#include "common/seams/dialogrunner.h"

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
    return DialogRunner::current().exec(dialog);
}

} // namespace vtl
