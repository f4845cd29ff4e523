#include "common/db/connection.h"
#include "tests/dblayer/dbfixture.h"

#include <vector>

using namespace vtl::db;

namespace {

// A statement that the server refuses `refusals` times with one error before it stores its
// line: the refusals a cluster gives while it forms again, or when it aborts a transaction.
struct RefusalCase
{
    const char *label;
    unsigned code;
    int refusals;
    bool withinTransaction;
    bool stored;
    /// How often it was sent; 0: more than once, as often as the reconnection window allows.
    int sends;
    friend void PrintTo(const RefusalCase &refusal, std::ostream *out) { *out << refusal.label; }
};

class ResendTest : public DbTest, public ::testing::WithParamInterface<RefusalCase>
{
protected:
    void SetUp() override
    {
        exec("create table if not exists refusal_plan (code int, refusals_left int)");
        exec("create table if not exists refused_lines (pkey int auto_increment primary key)");
        exec("delete from refusal_plan");
        exec("delete from refused_lines");
        // Runs in autocommit mode: the count of refusals left is kept whatever follows.
        exec("create or replace procedure refused_store() "
             "begin "
             "  declare v_code, v_left int; "
             "  select code, refusals_left into v_code, v_left from refusal_plan; "
             "  if v_left > 0 then "
             "    update refusal_plan set refusals_left = refusals_left - 1; "
             "    if v_code = 1047 then "
             "      signal sqlstate '08S01' set mysql_errno = 1047, "
             "        message_text = 'WSREP has not yet prepared node for application use'; "
             "    elseif v_code = 1213 then "
             "      signal sqlstate '40001' set mysql_errno = 1213, "
             "        message_text = 'Deadlock found when trying to get lock; try restarting transaction'; "
             "    else "
             "      signal sqlstate '45000' set mysql_errno = 1644, message_text = 'refused'; "
             "    end if; "
             "  end if; "
             "  insert into refused_lines () values (); "
             "end");
        Connection::setReconnectWaitHook([this](bool waiting) { waits.push_back(waiting); });
    }
    void TearDown() override { Connection::setReconnectWaitHook({}); }

    qlonglong value(const QString &sql) { return connection().selectValue(sql).toLongLong(); }

    std::vector<bool> waits;
};

// Sent outside a transaction, a statement the server refused whole is sent again: while the
// node is not ready for the reconnection window, after a deadlock a few times. Within a
// transaction, or after any other error, the caller gets the refusal at once.
TEST_P(ResendTest, AStatementRefusedWholeIsSentAgainOutsideATransaction)
{
    const RefusalCase &refusal = GetParam();
    connection().exec("insert into refusal_plan values (:CODE, :LEFT)",
                      {{"CODE", refusal.code}, {"LEFT", refusal.refusals}});
    connection().setReconnectWindow(std::chrono::milliseconds(600));
    if (refusal.withinTransaction)
        exec("start transaction");
    try {
        exec("call refused_store()");
        EXPECT_TRUE(refusal.stored) << "no refusal reached the caller";
    } catch (const Error &e) {
        EXPECT_FALSE(refusal.stored) << e.what();
        EXPECT_EQ(e.code(), refusal.code);
    }
    EXPECT_EQ(value("select count(*) from refused_lines"), refusal.stored ? 1 : 0);
    const qlonglong refused = refusal.refusals - value("select refusals_left from refusal_plan");
    const qlonglong sends = refused + (refusal.stored ? 1 : 0);
    if (refusal.sends > 0)
        EXPECT_EQ(sends, refusal.sends);
    else
        EXPECT_GT(sends, 1);
    if (refusal.withinTransaction)
        exec("rollback");
    connection().setReconnectWindow(std::chrono::milliseconds(10000));
    // Busy while it waits for the node, and no longer once the statement is through or not.
    const bool waitedForTheNode = refusal.code == 1047 && sends > 1;
    const std::vector<bool> told = waitedForTheNode ? std::vector<bool>{true, false} : std::vector<bool>{};
    EXPECT_EQ(waits, told);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ResendTest,
    ::testing::Values(RefusalCase{"node not ready twice", 1047, 2, false, true, 3},
                      RefusalCase{"node not ready beyond the window", 1047, 99, false, false, 0},
                      RefusalCase{"deadlock twice", 1213, 2, false, true, 3},
                      RefusalCase{"deadlock every time", 1213, 99, false, false, 5},
                      RefusalCase{"deadlock within a transaction", 1213, 1, true, false, 1},
                      RefusalCase{"node not ready within a transaction", 1047, 1, true, false, 1},
                      RefusalCase{"another error", 1644, 1, false, false, 1}),
    caseLabel);

} // namespace
