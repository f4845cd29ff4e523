#pragma once
#include <QString>

namespace installer {

/// A version value of the lists ("201218.0", the form of getversionstring) as a number,
/// "." as decimal separator, blanks around it ignored. Throws std::runtime_error naming
/// the value and where it was read (`origin`) when it is not a finite number.
double versionNumber(const QString &value, const QString &origin);

} // namespace installer
