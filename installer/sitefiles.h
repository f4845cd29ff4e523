#pragma once
#include "common/commandline.h"

#include <QString>

namespace installer {

// The files of the update site and of the program folder, by the names they have here.

/// The site's list of programs and their newest versions; downloaded for each run.
inline QString moduleListFile() { return QStringLiteral("version_vtl.ini"); }
/// The signed manifest of the site's release: every file with its size, SHA-256 and
/// version, and the release number.
inline QString manifestFile() { return QStringLiteral("version_vtl.manifest"); }
/// The site's newest installer version, on its first line.
inline QString installerVersionFile() { return QStringLiteral("version_vtl.html"); }
/// The versions put in place by the last runs.
inline QString installedVersionsFile() { return QStringLiteral("uupdate.ini"); }
/// The database client library, fetched when missing.
inline QString clientLibraryFile() { return QStringLiteral("libmariadb.so.3"); }

inline const char installerProgram[] = "Vantorel_installer";
inline const char mainProgram[] = "Vantorel";
inline const char clientProgram[] = "mysql";
inline const char serverProgram[] = "mysqld";
inline const char dumpProgram[] = "mysqldump";

/// Where a downloaded program waits to be put in place: name + "_upd" as an executable.
inline QString updateCopyFile(const QString &program)
{
    return vtl::executableName(program + QStringLiteral("_upd"));
}

} // namespace installer
