#pragma once
#include "common/catalogue.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QWidget;

namespace vtl {

/// Installs the program's embedded catalogue of the language ("en", "bg", "fr"): it
/// translates every open window now and every window created later (when it is first
/// polished or shown), replaces the catalogue installed before, answers Qt's own tr()
/// look-ups, and sets LANG for programs started afterwards. Qt's own catalogue of the
/// language comes with it (standard buttons and dialogs), and calendars name months and
/// days in the language. Returns false, changing nothing, when the program carries no
/// such catalogue or it cannot be read.
bool loadtranslation(const QString &lang);

/// The program file whose catalogues loadtranslation() looks up; by default the running
/// file. Tests, and program libraries linked into test binaries, name their program
/// ("sales"); an empty name returns to the running file.
void setProgramName(const QString &programFile);
QString programName();

/// The resource name of a program's catalogue: file name without folder and without its
/// first ".exe", ".", language, all upper case: ("sales.exe", "bg") gives "SALES.BG".
QString catalogueResourceName(const QString &programFile, const QString &lang);

/// The catalogue of a program and language as embedded in this binary (see
/// vtl_embed_catalogues in CMake); resource names match without regard to case.
std::optional<Catalogue> embeddedCatalogue(const QString &programFile, const QString &lang);

/// Every (identifier, text) pair of a window that translation looks up, texts not empty:
/// "<class>.caption" (window title), "<class>.<component>.caption" (text of buttons,
/// labels, actions; title of group boxes, menus and dock widgets; tab text of a tab
/// page), "<class>.<component>.hint" (tool tip), and the texts of Translatable components
/// ("<class>.dbgrid1.columns[0].title.caption"); class without namespace, lower case.
/// Child windows are windows of their own and not included.
QList<QPair<QString, QString>> translatableTexts(const QWidget *window);

} // namespace vtl
