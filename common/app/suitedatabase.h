#pragma once
#include "common/db/connection.h"
#include "common/seams/failure.h"

namespace vtl {

/// The schema version of db/ these programs are built for (the last upgrade step's number).
int builtSchemaVersion();

/// Opens the suite's database and compares the version its vtl_schema records with
/// builtSchemaVersion(). An older database (the administrator has not run the upgrade yet)
/// or a newer one (the programs were not updated) closes the connection again and throws a
/// FatalError that names both versions and what to do, in the program's language: nothing
/// of the program then runs on a schema it was not made for.
void openSuiteDatabase(db::Connection &connection);

} // namespace vtl
