#pragma once
#include "common/db/connection.h"

#include <QStringList>

namespace vtl {

/// The connection a module was started for, read from its start options: host `-h`,
/// user `-u` and password `-p` enciphered with the shared string cipher, database `-d`
/// and port `-o` plain. A port outside 1 to 65535, a value that is not valid cipher text or
/// a database name that is not plain (vtl::isDatabaseName) throws std::runtime_error naming
/// the option.
db::ConnectionSettings moduleConnection(const QStringList &arguments);

/// The statements a module runs on its connection right after connecting.
QStringList connectionPreamble();

} // namespace vtl
