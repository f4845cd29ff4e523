#pragma once
#include <QString>

namespace expenses {

/// The journal's statement: the entries of :D1 to :D2, newest first.
QString journalStatement();

} // namespace expenses
