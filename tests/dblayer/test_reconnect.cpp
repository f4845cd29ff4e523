#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/seams/everydayrefusal.h"
#include "tests/dblayer/dbfixture.h"
#include "tests/support/privateserver.h"

using namespace vtl::db;

namespace {

// The server of this file: the cases restart it under open sessions.
vtl::test::PrivateServer &server()
{
    static vtl::test::PrivateServer instance;
    return instance;
}

vtl::test::TestDatabase &lostDatabase()
{
    static vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Empty, server().settings());
    return database;
}

// Cuts the session of `victim` as the server or the network would.
struct LossCase
{
    const char *label;
    void (*cut)(Connection &victim);
    friend void PrintTo(const LossCase &loss, std::ostream *out) { *out << loss.label; }
};

void restartServer(Connection &) { server().restart(); }

class ReconnectTest : public ::testing::TestWithParam<LossCase>
{
protected:
    void SetUp() override
    {
        connection.setAfterConnect([this](Connection &c) {
            ++preambles;
            c.exec("SET autocommit=1");
            c.exec("Set names utf8");
        });
        connection.open();
        connection.exec("create table if not exists kept_lines (pkey int auto_increment primary key, kol int)");
        connection.exec("delete from kept_lines");
        connection.execForSession("set @user:=7");
        connection.exec("insert into kept_lines (kol) values (1)");
    }

    qlonglong storedLines() { return connection.selectValue("select count(*) from kept_lines").toLongLong(); }

    Connection connection{lostDatabase().settings()};
    int preambles = 0;
};

// The statement that meets the loss fails with the server's text and is not repeated;
// the next one runs on a new session that has the preamble and the setscript again.
TEST_P(ReconnectTest, NextStatementReopensTheSessionWithItsPreambleAndSetscript)
{
    const QVariant before = connection.selectValue("select connection_id()");
    GetParam().cut(connection);
    try {
        connection.exec("insert into kept_lines (kol) values (2)");
        FAIL() << "the lost session took a statement";
    } catch (const Error &e) {
        EXPECT_TRUE(e.connectionLost()) << e.code() << ' ' << e.what();
        EXPECT_TRUE(e.message() == "Lost connection to server during query" || e.message() == "Server has gone away")
            << e.what();
    }
    EXPECT_TRUE(connection.isOpen());
    EXPECT_TRUE(connection.isLost());
    EXPECT_EQ(connection.selectValue("select @user").toLongLong(), 7);
    EXPECT_NE(connection.selectValue("select connection_id()"), before);
    EXPECT_EQ(connection.selectValue("select @@character_set_client").toString(), "utf8mb3");
    EXPECT_EQ(preambles, 2);
    EXPECT_EQ(storedLines(), 1) << "the failed insert was repeated";
    connection.exec("insert into kept_lines (kol) values (:KOL)", {{"KOL", 3}});
    EXPECT_EQ(storedLines(), 2);
}

// A query's open and its applied changes go through the same door: the change that met
// the loss stays pending with its typed value and is stored once by the next apply.
TEST_P(ReconnectTest, QueryKeepsTheTypedChangeAndStoresItOnce)
{
    Query q(&connection);
    q.setSql("select pkey, kol from kept_lines order by pkey");
    q.setUpdateSql("update kept_lines set kol=:KOL where pkey=:PKEY");
    q.setInsertSql("insert into kept_lines (kol) values (:KOL)");
    q.open();
    q.append();
    q.setValue(1, 42);
    q.post();
    GetParam().cut(connection);
    EXPECT_THROW(q.applyUpdates(), Error);
    EXPECT_EQ(q.value(q.recordCount() - 1, 1).toLongLong(), 42);
    q.applyUpdates();
    EXPECT_EQ(connection.selectValue("select count(*) from kept_lines where kol=42").toLongLong(), 1);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
}

// The windows' save takes back a change the server refuses, never one that met a lost
// link: the typed value stays and the next save stores it once.
TEST_P(ReconnectTest, WindowSaveKeepsWhatWasTypedOverALostLink)
{
    Query q(&connection);
    q.setSql("select pkey, kol from kept_lines order by pkey");
    q.setUpdateSql("update kept_lines set kol=:KOL where pkey=:PKEY");
    q.open();
    q.edit();
    q.setValue(1, 55);
    q.post();
    GetParam().cut(connection);
    EXPECT_THROW(vtl::applyOrTakeBack(q, QStringLiteral("Lines")), Error);
    EXPECT_EQ(q.value(0, 1).toLongLong(), 55) << "the typed value was taken back";
    vtl::applyOrTakeBack(q, QStringLiteral("Lines"));
    EXPECT_EQ(connection.selectValue("select group_concat(kol) from kept_lines").toString(), "55");
}

INSTANTIATE_TEST_SUITE_P(Losses, ReconnectTest,
                         ::testing::Values(LossCase{"connection killed", vtl::test::breakSession},
                                           LossCase{"server restarted", restartServer}),
                         caseLabel);

// While the server is down every statement says so and the session stays lost; once it
// is back the next statement works. A deliberate open() starts a session of its own.
TEST(ReconnectWhileDown, EveryStatementSaysSoUntilTheServerIsBack)
{
    Connection connection(lostDatabase().settings());
    connection.open();
    connection.execForSession("set @user:=5");
    server().stop();
    EXPECT_THROW(connection.exec("select 1"), Error);
    try {
        connection.exec("select 1");
        FAIL() << "a statement ran without a server";
    } catch (const Error &e) {
        EXPECT_TRUE(e.code() == 2002u || e.code() == 2003u) << e.code() << ' ' << e.what();
        EXPECT_TRUE(e.message().startsWith("Can't connect")) << e.what();
    }
    EXPECT_TRUE(connection.isLost());
    server().start();
    EXPECT_EQ(connection.selectValue("select @user").toLongLong(), 5);
    connection.open();
    EXPECT_TRUE(connection.selectValue("select @user").isNull());
}

// A window that binds a value of its own before its statement (a literal) reopens the
// lost session for it.
TEST(ReconnectWhileDown, BindingAValueReopensTheSession)
{
    Connection connection(lostDatabase().settings());
    connection.open();
    vtl::test::breakSession(connection);
    EXPECT_THROW(connection.exec("select 1"), Error);
    EXPECT_EQ(connection.literal(QStringLiteral("O'Brien")), "'O\\'Brien'");
    EXPECT_FALSE(connection.isLost());
}

// A refusal of the server keeps the session: nothing is reopened.
TEST(ReconnectWhileDown, AServerRefusalIsNoLoss)
{
    Connection connection(lostDatabase().settings());
    connection.open();
    const QVariant id = connection.selectValue("select connection_id()");
    EXPECT_THROW(connection.exec("select * from no_such_table"), Error);
    EXPECT_FALSE(connection.isLost());
    EXPECT_EQ(connection.selectValue("select connection_id()"), id);
}

} // namespace
