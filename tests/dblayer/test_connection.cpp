/*
 * Checks Connection on its own. Each open runs the afterConnect callback, and a closed connection
 * throws Error. Server errors keep their code, text and statement and leave the connection usable.
 * A CALL leaves no results behind. The file also checks lastInsertId and affectedRows after
 * statements that touch several rows.
 */
#include "common/db/connection.h"
#include "common/db/decimal.h"
#include "tests/dblayer/dbfixture.h"

using namespace vtl::db;

namespace {

class ConnectionTest : public DbTest
{
protected:
    vtl::test::TestDatabase *database = &dbLayerDatabase();
};

TEST_F(ConnectionTest, OpensRunsThePreambleAndReopens)
{
    // This test uses a Connection of its own, so closing it leaves the shared connection the other
    // tests use open.
    Connection connection(database->settings());
    int preambles = 0;
    connection.setAfterConnect([&](Connection &c) {
        ++preambles;
        c.exec("SET NAMES utf8");
    });
    connection.open();
    EXPECT_TRUE(connection.isOpen());
    // The server reports utf8 as utf8mb3, which shows that SET NAMES from the callback ran on this
    // connection.
    EXPECT_EQ(connection.selectValue("select @@character_set_client").toString(), "utf8mb3");
    connection.close();
    EXPECT_FALSE(connection.isOpen());
    EXPECT_THROW(connection.exec("select 1"), Error);
    connection.open();
    EXPECT_EQ(connection.selectValue("select database()").toString(), database->name());
    // The callback ran again on the reopen, so it runs once per open.
    EXPECT_EQ(preambles, 2);
}

TEST_F(ConnectionTest, ServerErrorsCarryTheServersOwnText)
{
    Connection &c = connection();
    try {
        c.exec("select * from no_such_table");
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.code(), 1146u);
        EXPECT_EQ(e.message(), QStringLiteral("Table '%1.no_such_table' doesn't exist").arg(database->name()));
        EXPECT_EQ(e.statement(), "select * from no_such_table");
    }
    // The connection stays usable after an error.
    EXPECT_EQ(c.selectValue("select 1 + 1").toLongLong(), 2);
}

TEST_F(ConnectionTest, WrongPasswordFailsWithTheServersMessage)
{
    auto settings = database->settings();
    // Appending a character makes the password wrong, whatever it is.
    settings.password += "x";
    Connection connection(settings);
    try {
        connection.open();
        FAIL() << "connected";
    } catch (const Error &e) {
        EXPECT_EQ(e.code(), 1045u);
        EXPECT_TRUE(e.message().startsWith("Access denied for user")) << e.what();
    }
    EXPECT_FALSE(connection.isOpen());
}

TEST_F(ConnectionTest, CallWithOutVariableLeavesNothingPending)
{
    Connection &c = connection();
    c.exec("drop procedure if exists twice");
    c.exec("create procedure twice(in n int, out result int) begin select n as shown; set result = n * 2; end");
    // Lowercase "n" fills :N. @result is a user variable that stays on the connection, so the next
    // statement can read it.
    c.exec("call twice(:N, @result)", {{"n", 21}});
    EXPECT_EQ(c.selectValue("select @result as nomer").toLongLong(), 42);
    // A CALL through selectValue too: its status result is consumed.
    EXPECT_EQ(c.selectValue("call twice(4, @result)").toLongLong(), 4);
    // The CALL through selectValue gave the value of its first result, 4, and still set @result to
    // 8.
    EXPECT_EQ(c.selectValue("select @result").toLongLong(), 8);
}

TEST_F(ConnectionTest, LastInsertIdAndAffectedRows)
{
    Connection &c = connection();
    c.exec("create table ids (id int auto_increment primary key, v int)");
    c.exec("insert into ids (v) values (:V), (:V)", {{"v", 7}});
    // For a two-row insert, lastInsertId gives the first row's id, 1; the one :V fills both rows
    // with 7.
    EXPECT_EQ(c.lastInsertId(), 1u);
    EXPECT_EQ(c.affectedRows(), 2u);
    c.exec("update ids set v = 8 where v = 7");
    EXPECT_EQ(c.affectedRows(), 2u);
}

} // namespace
