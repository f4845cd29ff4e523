/*
 * Supplies the shared pieces of the schema-mismatch tests: it puts the test database at a schema
 * version other than the one the programs were built for, records a textual snapshot of that
 * schema so a test can show that nothing changed, builds the command line a program gets from the
 * main program, and checks the single error message. ProgramOnOtherSchema::SetUp installs the
 * other version first, then takes the snapshot, then moves the working directory into the
 * fixture's temporary folder; TearDown moves it back. schemaOf builds its snapshot through column,
 * which flattens each row into one string.
 */
#include "tests/db/test_upgrade_support.h"

#include "common/app/suitedatabase.h"
#include "common/commandline.h"
#include "common/db/query.h"
#include "common/options.h"
#include "tests/db/dbtest.h"

#include <gtest/gtest.h>

namespace upgradetest {

QString fixture(const char *commit)
{
    // VTL_SOURCE_DIR is pasted in front of the literal at compile time and %1 takes the commit, so
    // a commit "x" gives <source dir>/tests/db/fixtures/release-x.sql.
    return QStringLiteral(VTL_SOURCE_DIR "/tests/db/fixtures/release-%1.sql").arg(QLatin1String(commit));
}

QString stepFile(const QString &name)
{
    return QStringLiteral(VTL_SOURCE_DIR "/db/steps/") + name;
}

// Every parameter is bound by its key before the query opens. A row holding 1 and 'a' comes back
// as "1|a", and a select with no rows gives an empty list.
QStringList column(vtl::db::Connection &db, const QString &sql, const vtl::db::Params &params)
{
    vtl::db::Query query(&db);
    query.setSql(sql);
    for (auto param = params.begin(); param != params.end(); ++param)
        query.setParam(param.key(), param.value());
    query.open();
    QStringList values;
    for (query.first(); !query.eof(); query.next()) {
        QStringList row;
        for (int i = 0; i < query.fieldCount(); ++i)
            row << query.field(i).value().toString();
        values << row.join(u'|');
    }
    return values;
}

// Each select begins with a literal tag such as 'table' or 'trigger', so lines from different
// catalog tables cannot be mistaken for one another. Each has its own order by, so two snapshots
// of an unchanged schema compare equal line by line. Routine bodies and trigger statements are
// reduced to md5 hashes, so any change to them still shows.
QStringList schemaOf(vtl::db::Connection &db)
{
    QStringList schema;
    for (const char *sql : {
             "select 'table', table_name, engine, table_collation from information_schema.tables"
             " where table_schema = database() order by 2",
             "select 'column', table_name, column_name, ordinal_position, column_type, is_nullable,"
             " ifnull(column_default, '-'), extra, ifnull(generation_expression, '-'), ifnull(collation_name, '-')"
             " from information_schema.columns where table_schema = database() order by 2, 4",
             "select 'key', table_name, index_name, seq_in_index, column_name, non_unique"
             " from information_schema.statistics where table_schema = database() order by 2, 3, 4",
             "select 'foreign key', constraint_name, table_name, referenced_table_name, update_rule, delete_rule"
             " from information_schema.referential_constraints where constraint_schema = database() order by 2",
             "select 'routine', routine_name, routine_type, md5(routine_definition), sql_mode, ifnull(dtd_identifier, '-')"
             " from information_schema.routines where routine_schema = database() order by 2",
             "select 'parameter', specific_name, ordinal_position, ifnull(parameter_name, '-'), dtd_identifier"
             " from information_schema.parameters where specific_schema = database() order by 2, 3",
             "select 'trigger', event_object_table, event_manipulation, action_timing, action_order, trigger_name,"
             " md5(action_statement), sql_mode from information_schema.triggers where trigger_schema = database()"
             " order by 2, 3, 4, 5"})
        schema << column(db, QString::fromLatin1(sql));
    return schema;
}


// With older, the oldest release's dump is loaded as it stands and nothing else runs.
void installOtherVersion(vtl::test::TestDatabase &database, bool older)
{
    if (older) {
        database.loadFile(fixture(releases[0].commit));
        return;
    }
    // The newer case installs the current schema with the administrator's settings. If the script
    // fails, ASSERT_EQ returns from this function before the insert, so no version row is written.
    const dbtest::ScriptRun install = dbtest::runScript(QStringLiteral("db-install"), database.adminSettings(), {});
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    // The added row claims builtSchemaVersion() + 1, one past the programs' own version;
    // expectMismatchMessage looks for that same number.
    database.connection().exec(QStringLiteral("insert into vtl_schema (version, installed) values (:V, now())"),
                               {{QStringLiteral("V"), vtl::builtSchemaVersion() + 1}});
}

QStringList startArguments(const QString &program, const vtl::test::TestDatabase &database, const QString &tail)
{
    const vtl::db::ConnectionSettings s = database.settings();
    // The pieces are joined into one line and split again the way a command line is split. mid(1)
    // then drops the first element. The setscript always carries user 0.
    return vtl::splitCommandLine(vtl::startlineHead(program) +
                                 vtl::connectionargs(s.database, s.user, s.password, s.host, s.port) +
                                 vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), 0}})) + tail)
        .mid(1);
}

void expectMismatchMessage(const QStringList &errors, bool older, const QString &startOfMessage)
{
    // ASSERT_EQ stops the check before errors.first() is read whenever the count is not exactly
    // one.
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    const QString &text = errors.first();
    EXPECT_TRUE(text.startsWith(startOfMessage)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(vtl::builtSchemaVersion()))) << text.toStdString();
    // An older database must be told the upgrade command, while a newer one must be named by its
    // version, one past the built one.
    EXPECT_TRUE(text.contains(older ? QStringLiteral("scripts/db-install --upgrade")
                                    : QString::number(vtl::builtSchemaVersion() + 1)))
        << text.toStdString();
}

void ProgramOnOtherSchema::SetUp()
{
    installOtherVersion(database, GetParam().older);
    // The snapshot is taken after the install, so it records the other version's schema that the
    // test compares against at its end.
    schemaBefore = schemaOf(database.connection());
    previousFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
}

void ProgramOnOtherSchema::TearDown()
{
    QDir::setCurrent(previousFolder);
}

} // namespace upgradetest
