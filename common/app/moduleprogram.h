#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace vtl {

/// What a module's start-up made of its command line: the main window, and whether the
/// start-up asked the program to end (a missing or refused start option).
struct ModuleStart
{
    std::unique_ptr<QWidget> window;
    bool endRequested = false;
};

/// Creates the main window for the configured language and the program's arguments
/// (without the program name).
using ModuleFactory = std::function<ModuleStart(const QString &lang, const QStringList &arguments)>;

struct ModuleSettings
{
    bool thousandsSeparator = true; ///< "," between thousands in number formats
    bool maximized = true;          ///< the main window fills the screen
};

/// Runs a module program: sets the formats, installs the catalogue of the configured
/// language (a failure to read config.ini shows its message and keeps English), creates
/// the main window from the command line, shows it and runs the event loop. A start-up
/// that asked to end ends the program as soon as the loop starts.
int runModule(int &argc, char **argv, const ModuleFactory &create, ModuleSettings settings = {});

} // namespace vtl
