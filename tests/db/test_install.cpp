/*
 * Tests the db-install and db-generate scripts against a live server. Each test prepares a
 * database (a TestDatabase, or a name that does not exist yet), runs the script through runScript,
 * and checks its exit code and output. It then compares the objects information_schema lists
 * before and after. Refused and failed runs must leave those counts as they were, while a
 * successful run must seed Bulgarian names and a utf8mb4 database. The InstallTest fixture opens
 * one server connection per test, which counts objects and creates and drops users and databases.
 */
#include "common/db/field.h"
#include "tests/db/dbtest.h"

#include <QCoreApplication>

using namespace dbtest;

namespace {

// Runs db-install with the given settings and extra arguments and returns its exit code and
// output.
ScriptRun install(const vtl::db::ConnectionSettings &settings, const QStringList &arguments = {})
{
    return runScript(QStringLiteral("db-install"), settings, arguments);
}

// Packs three information_schema counts for the schema `database` into one string, so whole states
// compare with one EXPECT_EQ; an empty schema gives "0 tables 0 routines 0 triggers".
QString objects(Connection &server, const QString &database)
{
    return vtl::db::valueText(server.selectValue(
        QStringLiteral("select concat((select count(*) from information_schema.tables where table_schema = :D),"
                       " ' tables ', (select count(*) from information_schema.routines where routine_schema = :D),"
                       " ' routines ', (select count(*) from information_schema.triggers where trigger_schema = :D),"
                       " ' triggers')"),
        {{"D", database}}));
}

class InstallTest : public ::testing::Test
{
protected:
    // Built from serverSettings() without a database, so it can create and drop users and whole
    // databases outside a test's own schema.
    Connection server{vtl::test::serverSettings()};
    void SetUp() override { server.open(); }
};

TEST_F(InstallTest, ADatabaseThatHoldsTheSchemaIsRefusedAndLeftAsItWas)
{
    vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Schema);
    database.connection().exec(QStringLiteral("insert into vtl_items (name) values ('kept')"));
    const QString before = objects(server, database.name());

    // A plain install over a schema that already holds the tables must exit 1 and say so.
    const ScriptRun again = install(database.settings());
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.output.contains(QStringLiteral("already holds"))) << again.output.toStdString();
    EXPECT_TRUE(again.output.contains(QStringLiteral("nothing was changed"))) << again.output.toStdString();

    // With --if-new the same situation is success (exit 0) and even --demo loads nothing.
    const ScriptRun ifNew = install(database.settings(), {QStringLiteral("--if-new"), QStringLiteral("--demo")});
    EXPECT_EQ(ifNew.exitCode, 0) << ifNew.output.toStdString();
    EXPECT_TRUE(ifNew.output.contains(QStringLiteral("nothing to do"))) << ifNew.output.toStdString();

    // The unchanged counts and the single 'kept' row show that neither run touched the database.
    EXPECT_EQ(objects(server, database.name()), before);
    EXPECT_EQ(database.connection().selectValue(QStringLiteral("select group_concat(name) from vtl_items")).toString(),
              QStringLiteral("kept"));
}

// A user who may create tables but not routines: the installation stops half-way and
// takes back what it created.
TEST_F(InstallTest, AFailedInstallationRemovesWhatItCreated)
{
    vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Empty);
    // The process id keeps the server-wide user name apart from other test runs on the same
    // server.
    const QString user = QStringLiteral("vtl_t_limited_%1").arg(QCoreApplication::applicationPid());
    server.exec(QStringLiteral("create user '%1'@'%' identified by 'limited-pass'").arg(user));
    // The grant has no routine privileges, so the install can create tables but fails when it
    // reaches the routines.
    server.exec(QStringLiteral("grant select, insert, update, delete, create, drop, index, alter, references, trigger"
                               " on `%1`.* to '%2'@'%'").arg(database.name(), user));
    auto settings = database.settings();
    settings.user = user;
    settings.password = QStringLiteral("limited-pass");

    const ScriptRun run = install(settings);
    // The user is dropped straight after the run; the checks below read only the run's result and
    // the server connection.
    server.exec(QStringLiteral("drop user '%1'@'%'").arg(user));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("is as it was before"))) << run.output.toStdString();
    // All zero counts mean the tables created before the failure were dropped again.
    EXPECT_EQ(objects(server, database.name()), QStringLiteral("0 tables 0 routines 0 triggers"));
}

TEST_F(InstallTest, AMissingDatabaseIsCreatedWithTheSchema)
{
    // A database name that does not exist yet; the pid keeps it unique per run.
    auto settings = vtl::test::serverSettings(
        QStringLiteral("vtl_t_install_%1").arg(QCoreApplication::applicationPid()));
    // --lang bg picks the Bulgarian seed names checked below.
    const ScriptRun run = install(settings, {QStringLiteral("--lang"), QStringLiteral("bg")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    Connection created(settings);
    created.open();
    EXPECT_EQ(created.selectValue(QStringLiteral("select count(*) from vtl_schema")).toLongLong(), 1);
    EXPECT_EQ(created.selectValue(QStringLiteral("select name from vtl_type_sales where id = 0")).toString(),
              QStringLiteral("Фактура"));
    EXPECT_EQ(created.selectValue(QStringLiteral("select name from vtl_users where id = 0")).toString(),
              QStringLiteral("Администратор"))
        << "the seed names the administrator before his row refuses a rename";
    EXPECT_EQ(created.selectValue(QStringLiteral("select @@character_set_database")).toString(), QStringLiteral("utf8mb4"));
    created.close();
    // The database came from settings rather than a TestDatabase, so the test drops it itself.
    server.exec(QStringLiteral("drop database `%1`").arg(settings.database));
}

// The large data set, small here, agrees with itself like data the routines wrote, and the
// routines work on it afterwards.
TEST_F(InstallTest, TheGeneratedDataSetIsConsistentAndKeepsItsTriggers)
{
    vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Empty);
    // Fills an empty database with 300 items, 1500 receipt lines and 2000 sales lines.
    const ScriptRun run = runScript(QStringLiteral("db-generate"), database.settings(),
                                     {QStringLiteral("--items"), QStringLiteral("300"), QStringLiteral("--receipt-lines"),
                                      QStringLiteral("1500"), QStringLiteral("--sales-lines"), QStringLiteral("2000")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    Connection &c = database.connection();
    // Only items with id above 0 are counted against the 300 asked for.
    EXPECT_EQ(c.selectValue(QStringLiteral("select concat_ws(' ', (select count(*) from vtl_items where id > 0),"
                                           " (select count(*) from vtl_del_det), (select count(*) from vtl_sales_det))"))
                  .toString(),
              QStringLiteral("300 1500 2000"));
    EXPECT_EQ(inconsistencies(c), QStringList());

    // Invoice 1 is another customer's: the line goes after the 200 generated invoices.
    c.exec(QStringLiteral("call vtl_sales(1, 3, 2, 0, 20, 0, 1, 1, @result)"));
    EXPECT_EQ(c.selectValue(QStringLiteral("select @result")).toLongLong(), 201);
    EXPECT_EQ(inconsistencies(c), QStringList());
    // A second db-generate on the filled database must be refused with exit 1.
    EXPECT_EQ(runScript(QStringLiteral("db-generate"), database.settings(), {}).exitCode, 1);
}

} // namespace
