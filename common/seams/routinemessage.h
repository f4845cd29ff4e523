#pragma once
#include <QString>

namespace vtl {

/// The stored routines refuse with fixed English texts (SQL state 45000), some with a
/// number or two in them. routineMessage() gives such a text in the program's language
/// through its catalogue, entry "routine.<name>.message" with %1, %2 for the numbers;
/// any other text, or one the catalogue does not translate, comes back as it stands.
QString routineMessage(const QString &serverText);

} // namespace vtl
