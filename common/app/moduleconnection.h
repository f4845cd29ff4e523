#pragma once
#include "common/db/connection.h"

#include <QStringList>

namespace vtl {

/// The connection a module was started for, read from its start options: host `-h`,
/// user `-u` and password `-p` enciphered with the shared string cipher, database `-d`
/// and port `-o` plain. A port that is not a whole number, or a database name that is not
/// plain (vtl::isDatabaseName), throws std::runtime_error.
db::ConnectionSettings moduleConnection(const QStringList &arguments);

/// The statements a module runs on its connection right after connecting.
QStringList connectionPreamble();

} // namespace vtl
