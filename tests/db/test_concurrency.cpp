#include "common/db/error.h"
#include "common/db/query.h"
#include "tests/db/dbtest.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

using namespace dbtest;

namespace {

// Eight clerks at once, each on its own connection in autocommit mode, as the modules
// work: they propose the same numbers for new documents and sell the same scarce item.
class ConcurrencyTest : public ::testing::Test
{
protected:
    static constexpr int clerks = 8;
    static constexpr int documentsPerClerk = 6;
    static constexpr int linesPerDocument = 5;

    vtl::test::TestDatabase database{vtl::test::TestDatabase::Content::Schema};
    std::unique_ptr<Connection> setup = database.connect();

    qlonglong whole(const QString &sql, const Params &params = {})
    {
        return setup->selectValue(sql, params).toLongLong();
    }
    QString text(const QString &sql, const Params &params = {})
    {
        return vtl::db::valueText(setup->selectValue(sql, params));
    }
};

struct Clerk
{
    int counterparty = 0;
    int type = 0;
    /// Quantity stored per document number, as the clerk saw it after each call.
    std::map<qlonglong, double> stored;
    QStringList failures;
};

TEST_F(ConcurrencyTest, NoDuplicateNumberNoStrayOrLostLineAndNoStockBelowZero)
{
    setup->exec(QStringLiteral("insert into vtl_items (name) values ('scarce')"));
    const qlonglong item = qlonglong(setup->lastInsertId());
    // Three batches, 60 in all; the clerks ask for 8 × 6 × 5 × 1.5 = 360.
    for (int quantity : {25, 20, 15})
        setup->exec(QStringLiteral("call vtl_del_new(:I, :Q, 2, 0, 2, 50, 3, '0000-00-00', '', '', 20, 0, curdate(),"
                                   " '0000-00-00', 0, 0, @result)"),
                    {{"I", item}, {"Q", quantity}});

    std::vector<Clerk> work(clerks);
    for (int i = 0; i < clerks; ++i) {
        setup->exec(QStringLiteral("insert into vtl_cp (name) values ('customer')"));
        work[size_t(i)].counterparty = int(setup->lastInsertId());
        // Invoices and invoice corrections share one numbering series.
        work[size_t(i)].type = i % 2;
    }

    std::vector<std::thread> threads;
    for (Clerk &each : work) {
        threads.emplace_back([this, item, clerk = &each] {
            try {
                auto connection = database.connect();
                connection->exec(QStringLiteral("set @user := 0"));
                const QString mine = QStringLiteral("select ifnull(sum(d.quantity), 0) from vtl_sales_det d"
                                                    " join vtl_sales_mast m on m.num = d.num and m.typ = d.typ"
                                                    " where m.id_cp = :CP");
                double before = 0;
                for (int document = 0; document < documentsPerClerk; ++document) {
                    // What the module proposes for a new document.
                    qlonglong number = 1 + connection->selectValue(
                                               QStringLiteral("select ifnull(max(num), 0) from vtl_sales_mast where typ in (0, 1)"))
                                               .toLongLong();
                    for (int line = 0; line < linesPerDocument; ++line) {
                        const double quantity = 1 + line % 2;
                        try {
                            connection->exec(QStringLiteral("call vtl_sales(:I, :Q, 3, 0, 20, :T, :CP, :N, @result)"),
                                             {{"I", item}, {"Q", quantity}, {"T", clerk->type}, {"CP", clerk->counterparty},
                                              {"N", number}});
                        } catch (const vtl::db::Error &e) {
                            clerk->failures.append(e.message());
                            continue;
                        }
                        number = connection->selectValue(QStringLiteral("select @result as nomer")).toLongLong();
                        const double after = connection->selectValue(mine, {{"CP", clerk->counterparty}}).toDouble();
                        if (after > before)
                            clerk->stored[number] += after - before;
                        before = after;
                    }
                }
            } catch (const std::exception &e) {
                clerk->failures.append(QString::fromUtf8(e.what()));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    for (const Clerk &clerk : work)
        EXPECT_TRUE(clerk.failures.isEmpty()) << clerk.failures.join(u'\n').toStdString();

    // One number per document within the series.
    EXPECT_EQ(whole(QStringLiteral("select count(*) - count(distinct num) from vtl_sales_mast where typ in (0, 1)")), 0);
    // Every line lies under the number its call returned, in its clerk's own document.
    double sold = 0;
    for (const Clerk &clerk : work) {
        vtl::db::Query documents(setup.get());
        documents.setSql(QStringLiteral("select m.num, m.typ, sum(d.quantity) as quantity from vtl_sales_mast m"
                                        " join vtl_sales_det d on d.num = m.num and d.typ = m.typ"
                                        " where m.id_cp = :CP group by m.num, m.typ"));
        documents.setParam(QStringLiteral("CP"), clerk.counterparty);
        documents.open();
        std::map<qlonglong, double> found;
        for (documents.first(); !documents.eof(); documents.next()) {
            EXPECT_EQ(documents.field(QStringLiteral("typ")).toInt(), clerk.type);
            found[documents.field(QStringLiteral("num")).toLongLong()] = documents.field(QStringLiteral("quantity")).toDouble();
        }
        EXPECT_EQ(found, clerk.stored) << "counterparty " << clerk.counterparty;
        for (const auto &[number, quantity] : found)
            sold += quantity;
    }
    // Not a unit more than the stock was sold, and none of it was lost.
    EXPECT_EQ(sold, 60);
    EXPECT_EQ(whole(QStringLiteral("select count(*) from vtl_del_det where quantity_rem < 0")), 0);
    EXPECT_EQ(text(QStringLiteral("select sum(quantity_rem) from vtl_del_det")), QStringLiteral("0.000"));
    EXPECT_EQ(whole(QStringLiteral("select count(*) from vtl_sales_mast m where not exists"
                                   " (select 1 from vtl_sales_det d where d.num = m.num and d.typ = m.typ)")),
              0);
    EXPECT_EQ(inconsistencies(*setup), QStringList());
}

// Eight clerks correct the same sales line at once: together they never take back more
// than was sold.
TEST_F(ConcurrencyTest, ConcurrentCorrectionsOfOneLineNeverExceedIt)
{
    setup->exec(QStringLiteral("set @user := 0"));
    setup->exec(QStringLiteral("insert into vtl_items (name) values ('returned')"));
    const qlonglong item = qlonglong(setup->lastInsertId());
    setup->exec(QStringLiteral("call vtl_del_new(:I, 20, 2, 0, 2, 50, 3, '0000-00-00', '', '', 20, 0, curdate(),"
                               " '0000-00-00', 0, 0, @result)"),
                {{"I", item}});
    setup->exec(QStringLiteral("call vtl_sales(:I, 10, 3, 0, 20, 0, 0, 1, @result)"), {{"I", item}});
    const qlonglong document = whole(QStringLiteral("select @result"));
    const qlonglong line = whole(QStringLiteral("select max(pkey) from vtl_sales_det"));

    std::mutex mutex;
    QStringList failures;
    std::vector<std::thread> threads;
    for (int i = 0; i < clerks; ++i) {
        threads.emplace_back([&] {
            try {
                auto connection = database.connect();
                connection->exec(QStringLiteral("set @user := 0"));
                const qlonglong proposed =
                    1 + connection->selectValue(QStringLiteral("select max(num) from vtl_sales_mast where typ in (0, 1)"))
                            .toLongLong();
                connection->exec(QStringLiteral("call vtl_salesfix(0, :L, :D, -3, 1, :N, 0, @result)"),
                                 {{"L", line}, {"D", document}, {"N", proposed}});
            } catch (const std::exception &e) {
                std::lock_guard lock(mutex);
                failures.append(QString::fromUtf8(e.what()));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(text(QStringLiteral("select group_concat(quantity order by quantity) from vtl_sales_det where num_c = :L"),
                   {{"L", line}}),
              QStringLiteral("-3.000,-3.000,-3.000,-1.000"));
    EXPECT_EQ(whole(QStringLiteral("select count(*) - count(distinct num) from vtl_sales_mast where typ in (0, 1)")), 0);
    EXPECT_EQ(text(QStringLiteral("select quantity_rem from vtl_del_det where id = :I"), {{"I", item}}),
              QStringLiteral("20.000"));
    EXPECT_EQ(inconsistencies(*setup), QStringList());
}

// A deadlock whose victim is the routine: it rolls back, tries again once the other
// transaction is gone, and stores its line exactly once.
TEST_F(ConcurrencyTest, ARoutineChosenAsDeadlockVictimTriesAgain)
{
    setup->exec(QStringLiteral("set @user := 0"));
    setup->exec(QStringLiteral("insert into vtl_items (name) values ('contended')"));
    const qlonglong item = qlonglong(setup->lastInsertId());
    setup->exec(QStringLiteral("call vtl_del_new(:I, 10, 2, 0, 2, 50, 3, '0000-00-00', '', '', 20, 0, curdate(),"
                               " '0000-00-00', 0, 0, @result)"),
                {{"I", item}});
    const qlonglong batch = whole(QStringLiteral("select max(pkey) from vtl_del_det where id = :I"), {{"I", item}});
    setup->exec(QStringLiteral("call vtl_sales(:I, 1, 3, 0, 20, 0, 0, 1, @result)"), {{"I", item}});
    const qlonglong document = whole(QStringLiteral("select @result"));
    const qlonglong deadlocks = whole(QStringLiteral("select variable_value from information_schema.global_status"
                                                     " where variable_name = 'innodb_deadlocks'"));

    // The other transaction is the heavier one (200 rows written), so the server rolls back
    // the routine. It holds the batch, then asks for the header the routine holds.
    auto other = database.connect();
    other->exec(QStringLiteral("start transaction"));
    other->exec(QStringLiteral("insert into vtl_expenses (dat) select curdate() from seq_1_to_200"));
    other->exec(QStringLiteral("select pkey from vtl_del_det where pkey = :B for update"), {{"B", batch}});
    QString failure;
    std::thread seller([&] {
        try {
            auto connection = database.connect();
            connection->exec(QStringLiteral("set @user := 0"));
            connection->exec(QStringLiteral("call vtl_sales(:I, 1, 3, 0, 20, 0, 0, :N, @result)"),
                             {{"I", item}, {"N", document}});
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_NO_THROW(other->exec(QStringLiteral("select num from vtl_sales_mast where num = :N and typ = 0 for update"),
                                {{"N", document}}));
    other->exec(QStringLiteral("rollback"));
    seller.join();

    EXPECT_EQ(failure, QString());
    EXPECT_GT(whole(QStringLiteral("select variable_value from information_schema.global_status"
                                   " where variable_name = 'innodb_deadlocks'")),
              deadlocks);
    EXPECT_EQ(text(QStringLiteral("select group_concat(quantity) from vtl_sales_det where num = :N and typ = 0"),
                   {{"N", document}}),
              QStringLiteral("1.000,1.000"));
    EXPECT_EQ(text(QStringLiteral("select quantity_rem from vtl_del_det where pkey = :B"), {{"B", batch}}),
              QStringLiteral("8.000"));
    EXPECT_EQ(inconsistencies(*setup), QStringList());
}

} // namespace
