#pragma once
#include "common/app/moduleprogram.h"
#include "documents/document/tmainform.h"

namespace document {

/// Runs a document module on its document window, which reads its start options from
/// the command line; a refused start ends the program once its event loop runs.
template<class Window>
int run(int &argc, char **argv)
{
    return vtl::runModule(argc, argv, [](const QString &lang, const QStringList &arguments) {
        auto window = std::make_unique<Window>(lang, arguments);
        const bool endRequested = window->terminateRequested();
        return vtl::ModuleStart{std::move(window), endRequested};
    });
}

} // namespace document
