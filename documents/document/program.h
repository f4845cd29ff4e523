#pragma once
#include "documents/document/tmainform.h"

#include <functional>
#include <memory>

namespace document {

/// The configured language: config.ini [GENERAL] `language` in the current folder, "en"
/// when the key is missing.
QString configuredLanguage();

using WindowFactory =
    std::function<std::unique_ptr<TMainForm>(const QString &lang, const QStringList &arguments)>;

/// Runs a document module: sets the formats, installs the catalogue of the configured
/// language, creates the document window (with its dialogs) from the command line,
/// shows it and runs the event loop; a start-up that asked to end ends the program as
/// soon as the loop starts.
int run(int &argc, char **argv, const WindowFactory &create);

template<class Window>
int run(int &argc, char **argv)
{
    return run(argc, argv, [](const QString &lang, const QStringList &arguments) {
        return std::make_unique<Window>(lang, arguments);
    });
}

} // namespace document
