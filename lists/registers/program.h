#pragma once
#include "common/app/moduleprogram.h"

#include <memory>

namespace registers {

/// Runs a register program on its main window, which reads its start options from the
/// command line; a start-up that asked to end ends the program once its loop runs.
template<class Window>
int run(int &argc, char **argv, vtl::ModuleSettings settings = {})
{
    return vtl::runModule(
        argc, argv,
        [](const QString &lang, const QStringList &arguments) {
            auto window = std::make_unique<Window>(lang, arguments);
            const bool endRequested = window->terminateRequested();
            return vtl::ModuleStart{std::move(window), endRequested};
        },
        settings);
}

} // namespace registers
