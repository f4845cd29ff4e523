#pragma once
#include <QString>

class QWidget;

namespace registers {

/// The delete question of the register windows, in Bulgarian or in English (each window
/// has its own rule for which): whether the user answered Yes.
bool confirmDelete(bool inBulgarian, QWidget *parent);

} // namespace registers
