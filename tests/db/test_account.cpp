/*
 * Checks the grants of the suite's account, the one the programs log in with. A table of
 * statements runs under that account, each expected either to work or to be refused with a given
 * server error code. Two further tests run scripts/db-install --account. The first shows that it
 * takes back extra grants. The second shows that it refuses the administrator as the account. A
 * second, empty database with a secret table is made once per suite and stands for data the
 * account holds no grants on. After each statement, the administrator's connection checks that no
 * probe trigger or table was left behind.
 */
#include "common/db/error.h"
#include "tests/db/dbtest.h"

#include <memory>
#include <optional>

using namespace dbtest;

namespace {

// Refused for want of a privilege: a table, a database, a server-wide one.
constexpr unsigned tableRefused = 1142;
constexpr unsigned databaseRefused = 1044;
constexpr unsigned serverRefused = 1227;

// `name` becomes the test's name through the instantiation's name generator, so it must be unique
// within the table and made of letters and digits only.
struct AccountCase
{
    const char *name;
    const char *statement; ///< {other} stands for a database the account has no grants on
    std::optional<unsigned> refusal; ///< none: the programs need it and it works
};

class AccountTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Made once for every case and dropped in TearDownTestSuite; its one row gives
        // ReadsAnotherDatabase something it could read if a grant leaked.
        other = std::make_unique<vtl::test::TestDatabase>(vtl::test::TestDatabase::Content::Empty);
        other->connection().exec(QStringLiteral("create table t (secret varchar(20))"));
        other->connection().exec(QStringLiteral("insert into t values ('payroll')"));
    }
    static void TearDownTestSuite() { other.reset(); }

    /// The programs' connection: the suite's account on the schema database.
    static std::unique_ptr<Connection> asSuite(const QString &database)
    {
        // Opens at once and is called before the try in the test, so a failed login ends the case
        // as an error instead of counting as a refusal.
        auto connection = std::make_unique<Connection>(vtl::test::suiteAccountSettings(database));
        connection->open();
        return connection;
    }

    // Shared by the fixture and its parameterized subclass; the inline static member needs no
    // definition outside the class.
    static inline std::unique_ptr<vtl::test::TestDatabase> other;
};

class SuiteAccount : public AccountTest, public ::testing::WithParamInterface<AccountCase>
{
};

// The cases expected to work change nothing lasting: the update sets a name to itself, the
// temporary table ends with the session, and the function and procedure only read.
const AccountCase accountCases[] = {
    {"ReadsTheUsersOfTheServer", "select user, password from mysql.user", tableRefused},
    {"CreatesADatabase", "create database {other}_new", databaseRefused},
    {"DropsASuiteTable", "drop table vtl_items", tableRefused},
    {"ReadsAnotherDatabase", "select secret from `{other}`.t", tableRefused},
    {"AltersASuiteTable", "alter table vtl_users add column note int", tableRefused},
    {"CreatesATable", "create table vtl_mine (id int)", tableRefused},
    {"ChangesTheServer", "set global max_connections = 5", serverRefused},
    {"GrantsItselfMore", "grant drop on vtl_items to current_user", tableRefused},
    {"ReadsAndWritesTheSuiteTables", "update vtl_items set name = name where id = 0", std::nullopt},
    {"CallsTheRoutines", "select vtl_oversell_allowed(0)", std::nullopt},
    {"KeepsASessionTable", "create temporary table tmp_zaqvka (kod bigint)", std::nullopt},
    {"CreatesATrigger",
     "create trigger vtl_del_det_before_delete_probe before delete on vtl_del_det for each row set @probe = 1",
     tableRefused},
    {"ReplacesAReceiptTrigger",
     "create or replace trigger vtl_del_det_before_insert before insert on vtl_del_det for each row set @probe = 1",
     tableRefused},
    {"DropsAReceiptTrigger", "drop trigger vtl_del_det_before_insert", tableRefused},
    {"ReplacesAnArchiveTrigger",
     "create or replace trigger vtl_per_analyzes_before_update before update on vtl_per_analyzes for each row set @probe = 1",
     tableRefused},
    {"CreatesTheArchiveTable", "create table if not exists vtl_per_analyzes_a (id int)", tableRefused},
    {"ComparesTheTriggers", "call vtl_triggers_of('vtl_del_det')", std::nullopt},
};

TEST_P(SuiteAccount, HoldsWhatTheProgramsUseAndNothingMore)
{
    const AccountCase &c = GetParam();
    // {other} becomes the generated name of the suite's empty database, e.g. "create database
    // {other}_new" names a sibling of that real database.
    const QString statement = QString::fromLatin1(c.statement).replace(QStringLiteral("{other}"), other->name());
    auto suite = asSuite(schemaDatabase().name());
    try {
        suite->exec(statement);
        EXPECT_FALSE(c.refusal.has_value()) << "the suite's account may " << statement.toStdString();
    } catch (const vtl::db::Error &e) {
        // When a statement meant to work is refused, ASSERT returns from the test at once and
        // skips the checks below.
        ASSERT_TRUE(c.refusal.has_value()) << e.message().toStdString();
        EXPECT_EQ(e.code(), *c.refusal) << e.message().toStdString();
    }
    Connection &admin = schemaDatabase().connection();
    // Drops the probe trigger unconditionally, so a CreatesATrigger that wrongly worked cannot
    // carry over into the next case.
    admin.exec(QStringLiteral("drop trigger if exists vtl_del_det_before_delete_probe"));
    // Neither real trigger may carry the probe's body, which the two replacing cases would have
    // left.
    EXPECT_EQ(admin.selectValue(QStringLiteral("select count(*) from information_schema.triggers where trigger_schema = "
                                               "database() and trigger_name in ('vtl_del_det_before_insert', "
                                               "'vtl_per_analyzes_before_update') and action_statement like '%@probe%'"))
                  .toInt(),
              0);
    // Both real triggers must still exist, which DropsAReceiptTrigger would have broken.
    EXPECT_EQ(admin.selectValue(QStringLiteral("select count(*) from information_schema.triggers where trigger_schema = "
                                               "database() and trigger_name in ('vtl_del_det_before_insert', "
                                               "'vtl_per_analyzes_before_update')"))
                  .toInt(),
              2);
    // The count must be 2: vtl_items and vtl_users survive, and vtl_mine was never created.
    EXPECT_EQ(admin.selectValue(QStringLiteral("select count(*) from information_schema.tables where table_schema = "
                                               "database() and table_name in ('vtl_items', 'vtl_users', 'vtl_mine')"))
                  .toInt(),
              2);
}

INSTANTIATE_TEST_SUITE_P(Statements, SuiteAccount, ::testing::ValuesIn(accountCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An installation brings an account that was given more (by hand, by an earlier version)
// back to exactly its grants, and its grants on another database stay.
TEST_F(AccountTest, AnUpdateTakesBackWhatWasGrantedBeyond)
{
    // A fresh schema database, so the grants widened here are on a database of this test alone.
    vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Schema);
    vtl::test::TestDatabase elsewhere(vtl::test::TestDatabase::Content::Empty);
    elsewhere.connection().exec(QStringLiteral("create table t (secret varchar(20))"));
    elsewhere.connection().exec(QStringLiteral("insert into t values ('kept')"));
    Connection &admin = database.connection();
    const QString account = QStringLiteral("'%1'@'%'").arg(vtl::test::suiteAccountSettings().user);
    // Extra grants at two levels, the database with grant option and one table, so the script must
    // take back both.
    admin.exec(QStringLiteral("grant all on `%1`.* to %2 with grant option").arg(database.name(), account));
    admin.exec(QStringLiteral("grant drop on `%1`.vtl_items to %2").arg(database.name(), account));
    // A grant on another database, which the script must leave in place.
    admin.exec(QStringLiteral("grant select on `%1`.t to %2").arg(elsewhere.name(), account));

    const ScriptRun run = runScript(QStringLiteral("db-install"), database.adminSettings(), {QStringLiteral("--account")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    auto suite = asSuite(database.name());
    EXPECT_THROW(suite->exec(QStringLiteral("drop table vtl_items")), vtl::db::Error);
    EXPECT_THROW(suite->exec(QStringLiteral("create table vtl_mine (id int)")), vtl::db::Error);
    // Reading "kept" shows that the grant on the other database survived the install.
    EXPECT_EQ(suite->selectValue(QStringLiteral("select secret from `%1`.t").arg(elsewhere.name())).toString(),
              QStringLiteral("kept"));
    // Reading the users shows that the account still holds what the programs need.
    EXPECT_GT(suite->selectValue(QStringLiteral("select count(*) from vtl_users")).toInt(), 0);
    // Takes back the hand-given grant on the other database, so the account ends the test without
    // it.
    admin.exec(QStringLiteral("revoke select on `%1`.t from %2").arg(elsewhere.name(), account));
}

// The programs must never log in as the administrator by mistake of the settings.
TEST_F(AccountTest, TheAdministratorIsNoSuiteAccount)
{
    const vtl::db::ConnectionSettings admin = schemaDatabase().adminSettings();
    // VTL_APP_USER names the administrator's user; the script must refuse with exit code 2 and say
    // why.
    const ScriptRun run = runScript(QStringLiteral("db-install"), admin, {QStringLiteral("--account")},
                                    {{QStringLiteral("VTL_APP_USER"), admin.user}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.output.contains(QStringLiteral("must not be the administrator's account"))) << run.output.toStdString();
}

} // namespace
