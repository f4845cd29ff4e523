/*
 * Converts a version text to a double and throws, naming its origin, when it is no finite number.
 */
#include "installer/versions.h"

#include <cmath>
#include <stdexcept>

namespace installer {

double versionNumber(const QString &value, const QString &origin)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    // Texts such as "inf" or "nan" are refused, so version comparisons stay ordered.
    if (!ok || !std::isfinite(number))
        throw std::runtime_error(
            QStringLiteral("\"%1\" is not a valid version number (%2).").arg(value, origin).toStdString());
    return number;
}

} // namespace installer
