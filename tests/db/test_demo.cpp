/*
 * Checks the shared demo database. Its bookkeeping must report no inconsistencies, and it must
 * hold at least a minimum count of each kind of document, from receipts and sales to payments,
 * expenses and users. demo() builds one Content::Demo database on its first call and keeps it as a
 * function-local static for the rest of the run, so both tests read the same data.
 */
#include "common/db/query.h"
#include "tests/db/dbtest.h"

using namespace dbtest;

namespace {

class DemoTest : public ::testing::Test
{
protected:
    static vtl::test::TestDatabase &demo()
    {
        // Initialized on the first call only. Later calls and later tests get the same instance.
        static vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Demo);
        return database;
    }
    // Returns the query's first value as an integer, read on the demo database's own connection.
    qlonglong count(const QString &sql) { return demo().connection().selectValue(sql).toLongLong(); }
};

TEST_F(DemoTest, TheBookkeepingOfEveryDocumentAgrees)
{
    EXPECT_EQ(inconsistencies(demo().connection()), QStringList());
}

TEST_F(DemoTest, ItHoldsEveryKindOfDocumentOfASmallTradingCompany)
{
    const std::pair<const char *, int> kinds[] = {
        {"select count(*) from vtl_del_mast where typ = 0", 5},
        {"select count(*) from vtl_del_mast where typ = 1", 1},
        {"select count(*) from vtl_sales_mast where typ = 0", 5},
        {"select count(*) from vtl_sales_mast where typ = 1", 1},
        {"select count(*) from vtl_sales_mast where typ = 4", 2},
        {"select count(*) from vtl_sales_mast where typ = 6", 1},
        {"select count(*) from vtl_prof_mast where typ = 2", 1},
        {"select count(*) from vtl_protocol_mast", 1},
        {"select count(*) from vtl_sales_cash", 3},
        {"select count(*) from vtl_del_cash", 2},
        {"select count(*) from vtl_expenses", 5},
        {"select count(*) from vtl_users where id > 0", 2},
        {"select count(distinct manuf) from vtl_items where manuf > 0", 3},
        {"select count(*) from vtl_del_det where exp_date > curdate()", 3},
        // A sale that took its quantity from two batches.
        {"select count(*) from (select num, typ, id from vtl_sales_det group by num, typ, id"
         " having count(distinct key_del) > 1) spanning", 1},
    };
    // Each count is a lower bound, so the demo data may grow without breaking the test. The
    // failing SQL is printed with the message.
    for (const auto &[sql, least] : kinds)
        EXPECT_GE(count(QString::fromUtf8(sql)), least) << sql;
}

} // namespace
