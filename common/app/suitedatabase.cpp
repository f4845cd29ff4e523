/*
 * Opens the suite's database only when its recorded schema version equals the built one; otherwise
 * a translated message tells an older database from a newer one.
 */
#include "common/app/suitedatabase.h"

#include <QCoreApplication>

namespace vtl {

namespace {

QString mismatchMessage(int found, int built)
{
    // Found 7 with built 9 asks for the database upgrade; found 10 with built 9 asks for updated
    // programs.
    if (found < built)
        return QCoreApplication::translate(
                   "schema",
                   "The database holds schema version %1, but this program is made for version %2. Ask the "
                   "administrator to upgrade the database once, from one machine, after a backup: "
                   "scripts/db-install --upgrade (as the database server's administrator).",
                   "schema.older.message")
            .arg(found)
            .arg(built);
    return QCoreApplication::translate(
               "schema",
               "The database holds schema version %1, newer than this program's version %2. Update the programs "
               "with the installer before working with this database.",
               "schema.newer.message")
        .arg(found)
        .arg(built);
}

} // namespace

int builtSchemaVersion()
{
    return VTL_SCHEMA_VERSION;
}

void openSuiteDatabase(db::Connection &connection)
{
    connection.open();
    // A version that does not convert to a number reads as 0, the older case.
    const int found = connection.selectValue(QStringLiteral("select max(version) from vtl_schema")).toInt();
    if (found == builtSchemaVersion())
        return;
    // Closed before throwing, so the caller keeps no open connection to a schema it was not made
    // for.
    connection.close();
    throw FatalError(mismatchMessage(found, builtSchemaVersion()).toStdString());
}

} // namespace vtl
