// sales over the large generated data set: an item id typed into the item field and Enter,
// until the proposed price and discount stand in their fields (the item look-up, the price
// routine and the read of its answer on the window's connection, fields and focus), against
// the same three statements sent bare through Connector/C, measured side by side in one run.
#include "bench/support/benchmark.h"
#include "common/commandline.h"
#include "common/options.h"
#include "documents/document/itemlookup.h"
#include "documents/sales/tmainform.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <mysql.h>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using vtl::bench::median;
using vtl::bench::print;

constexpr int lookups = 200;
constexpr qint64 customer = 17;

void rawQuery(MYSQL *m, const QByteArray &statement)
{
    if (mysql_real_query(m, statement.constData(), statement.size()) != 0)
        throw std::runtime_error(mysql_error(m));
    do {
        if (MYSQL_RES *result = mysql_store_result(m)) {
            while (mysql_fetch_row(result)) {
            }
            mysql_free_result(result);
        }
    } while (mysql_next_result(m) == 0);
}

/// The look-up by id, the price routine and the read of its answer, bare.
double rawMs(vtl::db::Connection &c, qint64 item)
{
    const QByteArray id = QByteArray::number(item);
    QElapsedTimer timer;
    timer.start();
    rawQuery(c.handle(), "select id as kod, name from vtl_items where id>0 and name<>'' and (id=" + id + " or barcode='" +
                             id + "') order by id=" + id + " desc limit 1");
    rawQuery(c.handle(), "call vtl_get_price(" + id + ", " + QByteArray::number(customer) + ", @cena, @topr, @result)");
    rawQuery(c.handle(), "select @cena as cena,ifnull(@topr,0) as topr,@result as nomer");
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Empty);
        vtl::bench::generateLargeData(database);
        const std::unique_ptr<vtl::db::Connection> anchor = database.connect();
        const vtl::db::ConnectionSettings s = database.settings();
        const QStringList arguments =
            vtl::splitCommandLine(vtl::connectionargs(s.database, s.user, s.password, s.host, s.port) +
                                  vtl::userOption(0) + vtl::scriptOption(vtl::setscript({{"user", 0}})) +
                                  vtl::typeTail(0));
        sales::TMainForm window("en", arguments);
        window.resize(1280, 800);
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            throw std::runtime_error("the sales window did not become active");
        window.ui.klient->setText(QString::number(customer));

        std::mt19937 random(14);
        std::uniform_int_distribution<qint64> items(1, 100000);
        std::vector<double> windowMs, bareMs, keysMs, directMs;
        for (int round = 0; round <= lookups; ++round) {
            const qint64 item = items(random);
            // The first statement after a pause costs the server more than one right after
            // another: the two paths take turns at going first.
            const bool bareFirst = round % 2 == 1;
            const double bareBefore = bareFirst ? rawMs(*anchor, item) : 0;
            window.ui.kod->setFocus();
            window.ui.kod->clear();
            window.ui.cena_r->clear();
            QApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            QTest::keyClicks(window.ui.kod, QString::number(item));
            const double keysOnly = timer.nsecsElapsed() / 1e6;
            QTest::keyClick(window.ui.kod, Qt::Key_Return);
            const double typed = timer.nsecsElapsed() / 1e6;
            if (window.ui.kod->text() != QString::number(item) || window.ui.cena_r->text().isEmpty())
                throw std::runtime_error("Enter in the item field did not propose a price");
            const double bare = bareFirst ? bareBefore : rawMs(*anchor, item);
            window.ui.cena_r->clear();
            timer.start();
            window.items->kodEditingDone();
            directMs.push_back(timer.nsecsElapsed() / 1e6);
            if (round == 0)
                continue; // warms the server's caches, fonts and styles
            windowMs.push_back(typed);
            keysMs.push_back(keysOnly);
            bareMs.push_back(bare);
        }
        const double typed = median(windowMs);
        const double bare = median(bareMs);
        print("sales_item_to_price_ms", typed, "ms");
        print("sales_item_to_price_bare_ms", bare, "ms");
        print("sales_item_keys_ms", median(keysMs), "ms");
        print("sales_item_to_price_vs_statements", typed / bare, "x");
        // The look-up and price handlers alone, without the keys and the focus moving on.
        print("sales_item_lookup_handlers_vs_statements", median(directMs) / bare, "x");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_sales: %s\n", error.what());
        return 1;
    }
    return 0;
}
