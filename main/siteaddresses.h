#pragma once
#include <QString>

namespace vantorel {

/// Opens a window's help page in the configured language in the default browser.
void openhelp(const QString &page);

} // namespace vantorel
