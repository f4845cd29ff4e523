#pragma once
#include <QString>

namespace vtl {

/// "a.b.c.d" shown as a, b and c padded to two digits, ".", d: 20.9.14.1 gives "200914.1".
QString formatversionstring(const QString &fileVersion);

/// The running deliverable's four-part FileVersion: the version resource that
/// vtl_set_file_version() (CMake) compiled into it, else the build's default VTL_FILE_VERSION.
QString fileversion();

/// The version string of the running program's own FileVersion.
QString getversionstring();

} // namespace vtl
