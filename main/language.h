#pragma once
#include <QString>

class QComboBox;

namespace vantorel {

/// A language chosen in the options dialog or the wizard: stores it in config.ini
/// [GENERAL] `language`, makes it the program's language, re-translates every open
/// window (the `chooser` keeps its selected entry) and rebuilds the main window's
/// Lists and Reports menus in it.
void changelanguage(const QString &language, QComboBox *chooser);

} // namespace vantorel
