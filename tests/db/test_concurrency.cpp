/*
 * Stress tests that drive the stock and document-numbering routines from several database sessions
 * at once and then check the stored rows. Each test seeds an item, its batches and its
 * counterparties on the fixture's setup connection. It then starts threads that each open their
 * own connection, set @user and call the routines. runAtOnce collects each thread's exceptions
 * into that thread's Clerk, and the assertions run only after every thread has joined. The checks
 * compare what each clerk saw with what the tables hold, and they end with inconsistencies().
 */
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
    // Number of concurrent sessions. It is the size of the Clerk vector in the sales test, and the
    // mixed test splits it into 4 suppliers and 8 - 4 = 4 customers.
    static constexpr int clerks = 8;

    // gtest builds a new fixture for each test, so each test gets a fresh database with the
    // schema. Threads open further connections to it through connect().
    vtl::test::TestDatabase database{vtl::test::TestDatabase::Content::Schema};
    // Used only on the test's own thread: for seeding before the threads start and for checks
    // after they join. No worker lambda touches it.
    std::unique_ptr<Connection> setup = database.connect();

    // Returns the query's first value as a 64-bit integer. It is used for counts, maxima and
    // @result.
    qlonglong whole(const QString &sql, const Params &params = {})
    {
        return setup->selectValue(sql, params).toLongLong();
    }
    // Reads the value as text through valueText, so decimal columns compare with their stored
    // scale, e.g. "20.000".
    QString text(const QString &sql, const Params &params = {})
    {
        return vtl::db::valueText(setup->selectValue(sql, params));
    }
    // Same query read as a double, for sums of quantities.
    double number(const QString &sql, const Params &params = {}) { return setup->selectValue(sql, params).toDouble(); }
};

// What one clerk did: the documents its calls wrote to, the quantity it saw stored in each
// (its own lines, read after every call), and what failed.
struct Clerk
{
    // The vtl_cp row created for this clerk alone. The checks find its documents by filtering on
    // id_cp.
    int counterparty = 0;
    // Document typ the clerk writes. In the sales test it alternates 0 and 1. In the mixed test it
    // is 1 for suppliers' returns and 0 for sales, and the work lambda branches on it.
    int type = 0;
    // Maps a document number to a quantity. In the sales test it holds the growth of the clerk's
    // summed line quantity after each call, e.g. 0 -> 1 -> 2 gives {n: 2}. In the correction test
    // each number just gets the value 1.
    std::map<qlonglong, double> stored;
    // Holds exception texts caught by runAtOnce, plus problems the work records itself. Each
    // thread writes only its own Clerk.
    QStringList failures;
};

/// Runs each clerk's work on a connection of its own, all at once.
template <typename Work>
void runAtOnce(const vtl::test::TestDatabase &database, std::vector<Clerk> &clerks, Work work)
{
    std::vector<std::thread> threads;
    for (Clerk &clerk : clerks) {
        // The thread captures database, clerk and work by reference. This holds only because every
        // thread is joined before runAtOnce returns, and because the clerks vector is not resized
        // meanwhile.
        threads.emplace_back([&database, &clerk, &work] {
            try {
                // A connection per thread gives each clerk a separate server session. User
                // variables such as @result are therefore per clerk.
                auto connection = database.connect();
                // Each session sets @user to 0 before calling the routines, as the other tests do
                // for their own connections.
                connection->exec(QStringLiteral("set @user := 0"));
                work(*connection, clerk);
            } catch (const std::exception &e) {
                // An exception ends only this clerk's work. The other threads go on, and the test
                // reports the text after the join.
                clerk.failures.append(QString::fromUtf8(e.what()));
            }
        });
    }
    // Every thread must finish before the caller reads the Clerk results and before the captured
    // references go out of scope.
    for (std::thread &thread : threads)
        thread.join();
}

// Parameter of ManyClerksTest: a label for the test name and the batch sizes received before the
// sales.
struct ScarceStock
{
    const char *name;
    // Each value becomes one batch through vtl_del_new. The sums are the stock the sales may draw
    // from: 40 + 35 + 25 = 100 and 25 + 20 + 15 = 60.
    std::vector<int> batches;
};
// Lets gtest print the parameter by its label instead of its raw bytes.
void PrintTo(const ScarceStock &stock, std::ostream *out) { *out << stock.name; }

class ManyClerksTest : public ConcurrencyTest, public ::testing::WithParamInterface<ScarceStock>
{
};

// Eight clerks sell one item, twelve lines of one unit each, starting from the same proposed
// number (invoices and invoice corrections share the series): every unit the stock covers is
// stored, none beyond it, and each clerk's lines stay in one document of its own.
TEST_P(ManyClerksTest, SalesOfOneItemStoreWhatTheStockCovers)
{
    // A fresh item, so the stock and the sales counted below belong to this test only.
    setup->exec(QStringLiteral("insert into vtl_items (name) values ('scarce')"));
    const qlonglong item = qlonglong(setup->lastInsertId());
    int stock = 0;
    // Each batch is received before any thread starts. Their total becomes the ceiling of what can
    // be sold.
    for (int quantity : GetParam().batches) {
        setup->exec(QStringLiteral("call vtl_del_new(:I, :Q, 2, 0, 2, 50, 3, '0000-00-00', '', '', 20, 0, curdate(),"
                                   " '0000-00-00', 0, 0, @result)"),
                    {{"I", item}, {"Q", quantity}});
        stock += quantity;
    }
    // 8 clerks x 12 one-unit lines = 96 units asked for. That is below the 100 of the first stock
    // and above the 60 of the second.
    constexpr int lines = 12;
    std::vector<Clerk> work(clerks);
    for (int i = 0; i < clerks; ++i) {
        setup->exec(QStringLiteral("insert into vtl_cp (name) values ('customer')"));
        // A counterparty per clerk lets both the work and the checks pick out that clerk's
        // documents by id_cp.
        work[size_t(i)].counterparty = int(setup->lastInsertId());
        // Even clerks write typ 0 and odd clerks typ 1. Both types are counted in the one number
        // series queried below.
        work[size_t(i)].type = i % 2;
    }
    // Every clerk starts from the same proposal, one past the current maximum of typ 0 and 1, so
    // all eight contend for one number. ifnull gives 1 on an empty table.
    const qlonglong proposed = 1 + whole(QStringLiteral("select ifnull(max(num), 0) from vtl_sales_mast where typ in (0, 1)"));

    runAtOnce(database, work, [&](Connection &connection, Clerk &clerk) {
        // Sums the quantity of every line in any document of this counterparty. Since the
        // counterparty belongs to this clerk alone, the change across one call is what that call
        // stored.
        const QString mine = QStringLiteral("select ifnull(sum(d.quantity), 0) from vtl_sales_det d"
                                            " join vtl_sales_mast m on m.num = d.num and m.typ = d.typ where m.id_cp = :CP");
        // The first call proposes the shared number. Each later call passes the number returned in
        // @result, so the clerk's further lines target its own document.
        qlonglong shown = proposed;
        double before = 0;
        for (int line = 0; line < lines; ++line) {
            connection.exec(QStringLiteral("call vtl_sales(:I, 1, 3, 0, 20, :T, :CP, :N, @result)"),
                            {{"I", item}, {"T", clerk.type}, {"CP", clerk.counterparty}, {"N", shown}});
            // @result is read on the same connection because user variables belong to the session.
            shown = connection.selectValue(QStringLiteral("select @result as nomer")).toLongLong();
            const double after = connection.selectValue(mine, {{"CP", clerk.counterparty}}).toDouble();
            // A call that stored nothing, for example once the stock is used up, leaves the sum
            // unchanged and is not recorded.
            if (after > before)
                clerk.stored[shown] += after - before;
            before = after;
        }
    });

    double sold = 0;
    for (const Clerk &clerk : work) {
        EXPECT_TRUE(clerk.failures.isEmpty()) << clerk.failures.join(u'\n').toStdString();
        // All of a clerk's lines must sit in at most one document. It has none if it sold nothing.
        EXPECT_LE(clerk.stored.size(), 1u) << "counterparty " << clerk.counterparty;
        // Reads the tables on the setup connection after the join, grouped per document, to set
        // against what the clerk saw.
        vtl::db::Query documents(setup.get());
        documents.setSql(QStringLiteral("select m.num, m.typ, sum(d.quantity) as quantity from vtl_sales_mast m"
                                        " join vtl_sales_det d on d.num = m.num and d.typ = m.typ"
                                        " where m.id_cp = :CP group by m.num, m.typ"));
        documents.setParam(QStringLiteral("CP"), clerk.counterparty);
        documents.open();
        std::map<qlonglong, double> found;
        for (documents.first(); !documents.eof(); documents.next()) {
            // Every document of this counterparty must carry the clerk's own typ.
            EXPECT_EQ(documents.field(QStringLiteral("typ")).toInt(), clerk.type);
            found[documents.field(QStringLiteral("num")).toLongLong()] = documents.field(QStringLiteral("quantity")).toDouble();
        }
        // The per-document quantities in the tables must equal exactly what the clerk observed
        // after its calls.
        EXPECT_EQ(found, clerk.stored) << "counterparty " << clerk.counterparty;
        for (const auto &[document, quantity] : found)
            sold += quantity;
    }
    // The total sold is all 96 requested units when the stock is 100, or exactly the 60 units of
    // stock when it is short.
    EXPECT_EQ(sold, std::min(clerks * lines, stock));
    // No number appears twice across typ 0 and 1, although the clerks all started from one
    // proposal.
    EXPECT_EQ(whole(QStringLiteral("select count(*) - count(distinct num) from vtl_sales_mast where typ in (0, 1)")), 0);
    // No batch's remaining quantity may have gone below zero.
    EXPECT_EQ(whole(QStringLiteral("select count(*) from vtl_del_det where quantity_rem < 0")), 0);
    // Every sales header must have at least one line.
    EXPECT_EQ(whole(QStringLiteral("select count(*) from vtl_sales_mast m where not exists"
                                   " (select 1 from vtl_sales_det d where d.num = m.num and d.typ = m.typ)")),
              0);
    // The database-wide checks from dbtest must report nothing.
    EXPECT_EQ(inconsistencies(*setup), QStringList());
}

// Four clerks give goods back to their suppliers, each correcting the four batches of its
// supplier's receipt unit by unit into one correction, while four clerks sell the same item:
// every unit leaves the stock once, as a sale or as a return.
TEST_F(ConcurrencyTest, ReceiptCorrectionsAndSalesOfOneItemShareItsStock)
{
    // Four of the eight clerks return goods and four sell. The stock is 4 receipts x 4 batches x 5
    // units = 80, against 4 x 12 = 48 sale lines.
    constexpr int suppliers = 4;
    constexpr int batchesPerReceipt = 4;
    constexpr int batchSize = 5;
    constexpr int salesLines = 12;
    // @user is set here because the setup connection itself calls the receipt routines below.
    setup->exec(QStringLiteral("set @user := 0"));
    setup->exec(QStringLiteral("insert into vtl_items (name) values ('returned')"));
    const qlonglong item = qlonglong(setup->lastInsertId());

    std::vector<Clerk> returns(suppliers), sales(clerks - suppliers);
    std::map<int, qlonglong> receiptOf;
    // Each supplier gets its own receipt. vtl_del_new creates it with the first batch, and
    // vtl_del_old adds three more batches under the number returned in @result.
    for (Clerk &clerk : returns) {
        setup->exec(QStringLiteral("insert into vtl_cp (name) values ('supplier')"));
        clerk.counterparty = int(setup->lastInsertId());
        // typ 1 marks a supplier's clerk; the work lambda branches on it. Customers keep the
        // default 0.
        clerk.type = 1;
        setup->exec(QStringLiteral("call vtl_del_new(:I, :Q, 2, 0, 2, 50, 3, '0000-00-00', '', '', 20, 0, curdate(),"
                                   " '0000-00-00', 0, :CP, @result)"),
                    {{"I", item}, {"Q", batchSize}, {"CP", clerk.counterparty}});
        // receiptOf is filled for every supplier here, before any thread starts. The threads only
        // look entries up.
        receiptOf[clerk.counterparty] = whole(QStringLiteral("select @result"));
        for (int batch = 1; batch < batchesPerReceipt; ++batch)
            setup->exec(QStringLiteral("call vtl_del_old(:I, :Q, 2, 0, 2, 50, 3, '0000-00-00', '', '', 20, 0, :N, @result)"),
                        {{"I", item}, {"Q", batchSize}, {"N", receiptOf[clerk.counterparty]}});
    }
    for (Clerk &clerk : sales) {
        setup->exec(QStringLiteral("insert into vtl_cp (name) values ('customer')"));
        clerk.counterparty = int(setup->lastInsertId());
    }
    // All correction clerks start from one proposal in the receipt series (typ 0 and 1). All
    // sellers start from one proposal in the sales series.
    const qlonglong proposedCorrection = 1 + whole(QStringLiteral("select max(num) from vtl_del_mast where typ in (0, 1)"));
    const qlonglong proposedSale = 1 + whole(QStringLiteral("select ifnull(max(num), 0) from vtl_sales_mast where typ in (0, 1)"));
    // The only routine error a return may meet. It means the batch has been emptied by sales or
    // other corrections, and it ends work on that batch instead of failing the clerk.
    const QString nothingLeft = QStringLiteral("Nothing of this line is left in stock to correct.");

    // Suppliers come first, then customers. runAtOnce starts a thread for each in that order.
    std::vector<Clerk> everyone = returns;
    everyone.insert(everyone.end(), sales.begin(), sales.end());
    runAtOnce(database, everyone, [&](Connection &connection, Clerk &clerk) {
        qlonglong shown = clerk.type == 1 ? proposedCorrection : proposedSale;
        if (clerk.type == 0) {
            // A seller calls vtl_sales 12 times and carries the returned number forward, as in the
            // sales test.
            for (int line = 0; line < salesLines; ++line) {
                connection.exec(QStringLiteral("call vtl_sales(:I, 1, 3, 0, 20, 0, :CP, :N, @result)"),
                                {{"I", item}, {"CP", clerk.counterparty}, {"N", shown}});
                shown = connection.selectValue(QStringLiteral("select @result as nomer")).toLongLong();
            }
            // Sellers record nothing in stored. Their result is checked from the tables.
            return;
        }
        // The lookup finds an existing entry, because every supplier's receipt was stored before
        // the threads began.
        const QVariant receipt = receiptOf[clerk.counterparty];
        std::vector<qlonglong> batches;
        vtl::db::Query lines(&connection);
        // Reads the receipt's batch keys in key order on this clerk's own connection.
        lines.setSql(QStringLiteral("select pkey from vtl_del_det where num = :R and typ = 0 order by pkey"));
        lines.setParam(QStringLiteral("R"), receipt);
        lines.open();
        for (lines.first(); !lines.eof(); lines.next())
            batches.push_back(lines.field(0).toLongLong());
        // The clerk types 1, 2, ... into the Correction of each line; the grid passes the key of
        // this correction's line of the batch once it has one.
        const QString correctionLine = QStringLiteral("select ifnull(max(pkey), 0) from vtl_del_det"
                                                      " where num_c = :B and num = :N and typ = 1");
        for (const qlonglong batch : batches) {
            for (int quantity = 1; quantity <= batchSize; ++quantity) {
                // The first call for a batch gets 0 through ifnull. Later calls get the key of the
                // correction line an earlier call stored for that batch and number.
                const QVariant key = connection.selectValue(correctionLine, {{"B", batch}, {"N", shown}});
                try {
                    // The quantity is passed negated, so the calls for one batch send -1, -2, ...,
                    // -5.
                    connection.exec(QStringLiteral("call vtl_del_cor(:K, :B, :D, -:Q, 1, :N, :CP, @result)"),
                                    {{"K", key}, {"B", batch}, {"D", receipt}, {"Q", quantity}, {"N", shown},
                                     {"CP", clerk.counterparty}});
                } catch (const vtl::db::Error &e) {
                    // Any other routine error is rethrown and reaches failures through runAtOnce.
                    if (e.message() != nothingLeft)
                        throw;
                    // Stops this batch once nothing is left to correct. The receipt's next batch
                    // is still tried.
                    break;
                }
                // Reached only after a successful call. The returned number is the correction that
                // the next call passes.
                shown = connection.selectValue(QStringLiteral("select @result as nomer")).toLongLong();
                // A call that went through stored this correction's line of the batch.
                const QVariant stored = connection.selectValue(
                    QStringLiteral("select max(quantity) from vtl_del_det where num_c = :B and num = :N and typ = 1"),
                    {{"B", batch}, {"N", shown}});
                // A successful call must leave a negative quantity on this batch's correction
                // line. NULL or a value of zero or more means it stored nothing.
                if (stored.isNull() || stored.toDouble() >= 0)
                    clerk.failures.append(QStringLiteral("a correction of batch %1 went through and stored nothing").arg(batch));
                // Only the key matters: the check below needs each supplier's returns to have used
                // a single correction number.
                clerk.stored[shown] = 1;
            }
        }
    });

    for (const Clerk &clerk : everyone) {
        EXPECT_TRUE(clerk.failures.isEmpty()) << clerk.failures.join(u'\n').toStdString();
        // Each clerk's returns must have gone into one correction at most.
        EXPECT_LE(clerk.stored.size(), 1u) << "counterparty " << clerk.counterparty;
    }
    // Each supplier's returns form one correction of its own receipt, each customer's sales one
    // invoice.
    EXPECT_EQ(whole(QStringLiteral("select count(*) from vtl_del_mast m left join vtl_del_mast r on r.typ = 0"
                                   " and r.num = m.num_c and r.id_cp = m.id_cp where m.typ = 1 and r.num is null")),
              0);
    // At most one correction header per supplier: the count minus the distinct counterparties must
    // be zero.
    EXPECT_EQ(whole(QStringLiteral("select count(*) - count(distinct id_cp) from vtl_del_mast where typ = 1")), 0);
    // Likewise, at most one invoice per customer.
    EXPECT_EQ(whole(QStringLiteral("select count(*) - count(distinct id_cp) from vtl_sales_mast where typ = 0")), 0);
    // Correction quantities are stored negative, so negating their sum gives the units returned.
    const double returned = -number(QStringLiteral("select ifnull(sum(quantity), 0) from vtl_del_det where typ = 1"));
    const double sold = number(QStringLiteral("select ifnull(sum(quantity), 0) from vtl_sales_det"));
    // Each of the 80 received units left exactly once, as a sale or as a return.
    EXPECT_EQ(returned + sold, suppliers * batchesPerReceipt * batchSize);
    // Sales cannot exceed the 48 lines requested.
    EXPECT_LE(sold, double(sales.size() * salesLines));
    // Every batch ends at zero. Since sales take at most 48 of the 80 units, the returns must have
    // taken all the rest.
    EXPECT_EQ(whole(QStringLiteral("select count(*) from vtl_del_det where quantity_rem <> 0")), 0);
    // Numbers stay unique in the receipt series and, below, in the sales series, despite the
    // shared starting proposals.
    EXPECT_EQ(whole(QStringLiteral("select count(*) - count(distinct num) from vtl_del_mast where typ in (0, 1)")), 0);
    EXPECT_EQ(whole(QStringLiteral("select count(*) - count(distinct num) from vtl_sales_mast where typ in (0, 1)")), 0);
    EXPECT_EQ(inconsistencies(*setup), QStringList());
}

// Runs the sales test twice: 100 units covering all 96 lines, and 60 units short of them. The
// lambda names each instance after its label.
INSTANTIATE_TEST_SUITE_P(Stock, ManyClerksTest,
                         ::testing::Values(ScarceStock{"covering_every_line", {40, 35, 25}},
                                           ScarceStock{"short_of_the_lines", {25, 20, 15}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Eight clerks correct the same sales line at once: together they never take back more
// than was sold.
TEST_F(ConcurrencyTest, ConcurrentCorrectionsOfOneLineNeverExceedIt)
{
    setup->exec(QStringLiteral("set @user := 0"));
    setup->exec(QStringLiteral("insert into vtl_items (name) values ('returned')"));
    const qlonglong item = qlonglong(setup->lastInsertId());
    // Receives one batch of 20 units for the item.
    setup->exec(QStringLiteral("call vtl_del_new(:I, 20, 2, 0, 2, 50, 3, '0000-00-00', '', '', 20, 0, curdate(),"
                               " '0000-00-00', 0, 0, @result)"),
                {{"I", item}});
    // Sells 10 units as typ 0 to counterparty 0, proposing number 1. This is the line every clerk
    // will correct.
    setup->exec(QStringLiteral("call vtl_sales(:I, 10, 3, 0, 20, 0, 0, 1, @result)"), {{"I", item}});
    const qlonglong document = whole(QStringLiteral("select @result"));
    // Key of that sales line, passed to every vtl_salesfix call.
    const qlonglong line = whole(QStringLiteral("select max(pkey) from vtl_sales_det"));

    // Guards failures, which all eight threads may append to.
    std::mutex mutex;
    QStringList failures;
    std::vector<std::thread> threads;
    for (int i = 0; i < clerks; ++i) {
        threads.emplace_back([&] {
            try {
                auto connection = database.connect();
                connection->exec(QStringLiteral("set @user := 0"));
                // Each thread computes its own proposal, so the threads may race for the same
                // number.
                const qlonglong proposed =
                    1 + connection->selectValue(QStringLiteral("select max(num) from vtl_sales_mast where typ in (0, 1)"))
                            .toLongLong();
                // Each clerk takes back 3 units of the 10-unit line, so 8 x 3 = 24 units are asked
                // for.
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
    // Three calls take back 3 units each and one takes the last 1 (9 + 1 = 10). The remaining
    // calls store no line. Sorting makes the string independent of which threads won.
    EXPECT_EQ(text(QStringLiteral("select group_concat(quantity order by quantity) from vtl_sales_det where num_c = :L"),
                   {{"L", line}}),
              QStringLiteral("-3.000,-3.000,-3.000,-1.000"));
    EXPECT_EQ(whole(QStringLiteral("select count(*) - count(distinct num) from vtl_sales_mast where typ in (0, 1)")), 0);
    // The batch is full again: 20 received, 10 sold, 10 returned.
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
    // Key of the item's only batch, which the competing transaction locks.
    const qlonglong batch = whole(QStringLiteral("select max(pkey) from vtl_del_det where id = :I"), {{"I", item}});
    // A first one-unit sale creates the document that the contended call later adds to.
    setup->exec(QStringLiteral("call vtl_sales(:I, 1, 3, 0, 20, 0, 0, 1, @result)"), {{"I", item}});
    const qlonglong document = whole(QStringLiteral("select @result"));
    // Reads the server-wide deadlock counter beforehand, so the test can show afterwards that a
    // deadlock really happened.
    const qlonglong deadlocks = whole(QStringLiteral("select variable_value from information_schema.global_status"
                                                     " where variable_name = 'innodb_deadlocks'"));

    // The other transaction is the heavier one (200 rows written), so the server rolls back
    // the routine. It holds the batch, then asks for the header the routine holds.
    auto other = database.connect();
    other->exec(QStringLiteral("start transaction"));
    // The sequence table yields one row per number, so 200 expenses are written inside the
    // still-open transaction.
    other->exec(QStringLiteral("insert into vtl_expenses (dat) select curdate() from seq_1_to_200"));
    other->exec(QStringLiteral("select pkey from vtl_del_det where pkey = :B for update"), {{"B", batch}});
    QString failure;
    // The sale runs on its own thread because its call has to wait on the batch lock while this
    // thread goes on.
    std::thread seller([&] {
        try {
            auto connection = database.connect();
            connection->exec(QStringLiteral("set @user := 0"));
            connection->exec(QStringLiteral("call vtl_sales(:I, 1, 3, 0, 20, 0, 0, :N, @result)"),
                             {{"I", item}, {"N", document}});
        } catch (const std::exception &e) {
            // Written only by the seller thread and read after join().
            failure = QString::fromUtf8(e.what());
        }
    });
    // The 800 ms sleep is the only ordering between the two sessions. By then the routine must be
    // holding the header and waiting for the batch.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    // Asking for the header closes the cycle. The server rolls back the routine instead, so this
    // request must succeed.
    EXPECT_NO_THROW(other->exec(QStringLiteral("select num from vtl_sales_mast where num = :N and typ = 0 for update"),
                                {{"N", document}}));
    // The rollback releases the batch and drops the 200 expenses, which lets the retried routine
    // finish.
    other->exec(QStringLiteral("rollback"));
    seller.join();

    // The retry happens inside the routine, so the seller's call reports no error.
    EXPECT_EQ(failure, QString());
    EXPECT_GT(whole(QStringLiteral("select variable_value from information_schema.global_status"
                                   " where variable_name = 'innodb_deadlocks'")),
              deadlocks);
    // The first sale plus exactly one line from the retried call gives "1.000,1.000".
    EXPECT_EQ(text(QStringLiteral("select group_concat(quantity) from vtl_sales_det where num = :N and typ = 0"),
                   {{"N", document}}),
              QStringLiteral("1.000,1.000"));
    // 10 received minus 2 sold leaves 8 in the batch.
    EXPECT_EQ(text(QStringLiteral("select quantity_rem from vtl_del_det where pkey = :B"), {{"B", batch}}),
              QStringLiteral("8.000"));
    EXPECT_EQ(inconsistencies(*setup), QStringList());
}

} // namespace
