// vtl_sales on an item with 100,000 used-up batches against an item with one batch (the
// FIFO pick must go through an index), 10,000 lines through vtl_sales against 10,000 plain
// inserts into vtl_sales_det, measured side by side in one run, the lines per second of
// eight clients selling one item at once, and one statement that changes every batch of an
// item with 5,000 and 20,000 batches with and without the pick list's key on the kept stock
// (each changed batch moves the item's entry in that key once).
#include "bench/support/benchmark.h"
#include "common/db/connection.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace vtl::db;

namespace {

using vtl::bench::print;
using vtl::bench::best;
using vtl::bench::elapsedMs;

constexpr int usedUpBatches = 100000;
constexpr int pickCalls = 500;
constexpr int lineCount = 10000;
constexpr int rounds = 5;
constexpr int concurrentClients = 8;
constexpr int concurrentLines = 300;
const int bulkBatches[] = {5000, 20000};

int newItem(Connection &c)
{
    c.exec(QStringLiteral("insert into vtl_items (name) values ('bench item')"));
    return int(c.lastInsertId());
}

int newCounterparty(Connection &c)
{
    c.exec(QStringLiteral("insert into vtl_cp (name) values ('bench customer')"));
    return int(c.lastInsertId());
}

// A receipt of one batch; returns the receipt's number.
qlonglong receive(Connection &c, int item, double quantity)
{
    c.exec(QStringLiteral("call vtl_del_new(:I, :Q, 1, 0, 1, 25, 1.25, '0000-00-00', '', '', 20, 0, curdate(),"
                          " '0000-00-00', 0, 0, @result)"),
           {{"I", item}, {"Q", quantity}});
    return c.selectValue(QStringLiteral("select @result")).toLongLong();
}

struct Seller
{
    Connection &c;
    int item;
    int counterparty;
    qlonglong number = 0;

    /// One line of 1 into this seller's document.
    void store()
    {
        c.exec(QStringLiteral("call vtl_sales(:I, 1, 2, 0, 20, 0, :CP, :N, @result)"),
               {{"I", item}, {"CP", counterparty}, {"N", number}});
    }
    /// The same, reading the number back as the sales module does.
    void sell()
    {
        store();
        number = c.selectValue(QStringLiteral("select @result as nomer")).toLongLong();
    }
};

// One statement over every batch of an item with `batches` batches: its remainder lowered,
// then raised again, the time of both against the same without the pick key.
void bulkStatement(Connection &c, int batches)
{
    const int item = newItem(c);
    const qlonglong receipt = receive(c, item, 10);
    c.exec(QStringLiteral("insert into vtl_del_det (num, typ, id, quantity, price_pur, price_dis, price_sal, vat_per)"
                          " select :R, 0, :I, 10, 1, 1, 1.25, 20 from seq_1_to_%1").arg(batches - 1),
           {{"R", receipt}, {"I", item}});
    const auto run = [&] {
        return elapsedMs([&] {
            c.exec(QStringLiteral("update vtl_del_det set quantity_rem = quantity_rem - 1 where id = :I"), {{"I", item}});
            c.exec(QStringLiteral("update vtl_del_det set quantity_rem = quantity_rem + 1 where id = :I"), {{"I", item}});
        }) / 2;
    };
    run();
    std::vector<double> keyed, bare;
    for (int round = 0; round < rounds; ++round) {
        keyed.push_back(run());
        c.exec(QStringLiteral("alter table vtl_item_stock drop key vtl_item_stock_pick"));
        bare.push_back(run());
        c.exec(QStringLiteral("alter table vtl_item_stock add key vtl_item_stock_pick (pick_name, id, batches, isservice)"));
    }
    const std::string name = "bulk_statement_" + std::to_string(batches) + "_batches";
    print((name + "_pick_key").c_str(), best(keyed), "ms");
    print((name + "_no_pick_key").c_str(), best(bare), "ms");
    print((name + "_pick_key_vs_none").c_str(), best(keyed) / best(bare), "x");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Schema);
        Connection &c = database.connection();
        c.exec(QStringLiteral("set @user := 0"));
        const qlonglong proposal = 1;

        // The deep item: 100,000 batches sold out, then one batch in stock.
        const int deep = newItem(c);
        const qlonglong receipt = receive(c, deep, 1);
        c.exec(QStringLiteral("insert into vtl_del_det (num, typ, id, quantity, price_pur, price_dis, price_sal, vat_per)"
                              " select :R, 0, :I, 1, 1, 1, 1.25, 20 from seq_1_to_%1").arg(usedUpBatches - 1),
               {{"R", receipt}, {"I", deep}});
        c.exec(QStringLiteral("update vtl_del_det set quantity_rem = 0 where id = :I"), {{"I", deep}});
        receive(c, deep, 1e6);
        const int single = newItem(c);
        receive(c, single, 1e6);
        // Rebuilt as a long-running database holds it: batches sold out long ago have left no
        // old index versions behind for the pick to step over.
        c.exec(QStringLiteral("optimize table vtl_del_det"));

        Seller deepSeller{c, deep, newCounterparty(c), proposal};
        Seller singleSeller{c, single, newCounterparty(c), proposal};
        deepSeller.sell();
        singleSeller.sell();
        std::vector<double> deepMs, singleMs;
        // Alternating which goes first, so that neither gains from the other's warm caches.
        for (int round = 0; round < rounds; ++round) {
            auto deepRound = [&] { deepMs.push_back(elapsedMs([&] { deepSeller.sell(); }, pickCalls) / pickCalls); };
            auto singleRound = [&] { singleMs.push_back(elapsedMs([&] { singleSeller.sell(); }, pickCalls) / pickCalls); };
            if (round % 2 == 0) {
                deepRound();
                singleRound();
            } else {
                singleRound();
                deepRound();
            }
        }
        print("sales_line_deep_batches", best(deepMs), "ms");
        print("sales_line_single_batch", best(singleMs), "ms");
        print("sales_deep_vs_single", best(deepMs) / best(singleMs), "x");

        // Throughput: the call of the routine against the bare insert of the same line (whose
        // triggers still keep total and stock), each one statement in autocommit mode.
        const int item = newItem(c);
        receive(c, item, 5e6);
        const qlonglong batch = c.selectValue(QStringLiteral("select max(pkey) from vtl_del_det where id = :I"),
                                              {{"I", item}}).toLongLong();
        Seller lines{c, item, newCounterparty(c), proposal};
        lines.sell();
        const QString insert = QStringLiteral("insert into vtl_sales_det (num, typ, id, quantity, price, disc_per, vat_per,"
                                              " key_del) values (:N, 0, :I, 1, 2, 0, 20, :K)");
        std::vector<double> routineMs, insertMs;
        for (int round = 0; round < rounds; ++round) {
            routineMs.push_back(elapsedMs([&] { lines.store(); }, lineCount));
            insertMs.push_back(elapsedMs([&] { c.exec(insert, {{"N", lines.number}, {"I", item}, {"K", batch}}); }, lineCount));
        }
        print("sales_lines_per_second", lineCount / best(routineMs) * 1000, "lines/s");
        print("sales_inserts_per_second", lineCount / best(insertMs) * 1000, "lines/s");
        print("sales_routine_vs_insert", best(routineMs) / best(insertMs), "x");

        // Eight clerks at once, each on its own connection into its own document, all selling
        // one item: every line locks the item's open batch, so they queue for it.
        const int shared = newItem(c);
        receive(c, shared, 5e6);
        std::vector<std::unique_ptr<Connection>> clients;
        std::vector<Seller> clerks;
        clients.reserve(concurrentClients);
        clerks.reserve(concurrentClients);
        for (int i = 0; i < concurrentClients; ++i) {
            clients.push_back(database.connect());
            clients.back()->exec(QStringLiteral("set @user := 0"));
            clerks.push_back(Seller{*clients.back(), shared, newCounterparty(c), proposal});
            clerks.back().sell();
        }
        std::vector<double> concurrentMs;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            std::vector<std::thread> threads;
            std::vector<std::string> failures(clerks.size());
            for (size_t i = 0; i < clerks.size(); ++i)
                threads.emplace_back([&clerk = clerks[i], &failure = failures[i]] {
                    try {
                        for (int line = 0; line < concurrentLines; ++line)
                            clerk.sell();
                    } catch (const std::exception &e) {
                        failure = e.what();
                    }
                });
            for (std::thread &thread : threads)
                thread.join();
            concurrentMs.push_back(timer.nsecsElapsed() / 1e6);
            for (const std::string &failure : failures)
                if (!failure.empty())
                    throw std::runtime_error(failure);
        }
        print("sales_concurrent_lines_per_second", concurrentClients * concurrentLines / best(concurrentMs) * 1000,
              "lines/s");

        for (const int batches : bulkBatches)
            bulkStatement(c, batches);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_database: %s\n", e.what());
        return 1;
    }
    return 0;
}
