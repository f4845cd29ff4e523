#pragma once
#include <QString>

class QComboBox;

namespace vantorel {

/// A language chosen in the options dialog or the wizard: stores it in config.ini
/// [GENERAL] `language`, makes it the program's language, re-translates every open
/// window (the `chooser` keeps its selected entry) and rebuilds the main window's
/// Lists and Reports menus in it.
void changelanguage(const QString &language, QComboBox *chooser);

/// A message's text in the configured language: Bulgarian for "bg", else English.
QString inLanguage(const QString &english, const QString &bulgarian);

} // namespace vantorel
