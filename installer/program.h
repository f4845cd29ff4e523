#pragma once
#include "installer/updatesite.h"

namespace installer {

/// Runs the installer in the current QApplication: formats, the catalogue of the
/// configured language, the window for the process's command line, the event loop.
int run(const UpdateSite &site);

} // namespace installer
