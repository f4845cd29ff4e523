#pragma once
#include <QString>

class QWidget;

namespace registers {

/// The delete question of the register windows, in English when the configured
/// language is "en" and in Bulgarian for every other: whether the user answered Yes.
bool confirmDelete(const QString &lang, QWidget *parent);

} // namespace registers
