// listdesk's Items list over 100,000 generated items: the first open, filter keystrokes and
// Ctrl+End in the window (statement, rows, grid painted), against the same select with the
// same filter clause through Connector/C (sent, stored, every field of every row walked):
// its first page for the open and the keys, every row for Ctrl+End; measured side by side
// in one run.
#include "bench/support/benchmark.h"
#include "common/commandline.h"
#include "common/options.h"
#include "common/widgets/dbgrid.h"
#include "lists/listdesk/tmainform.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <mysql.h>
#include <stdexcept>
#include <vector>

namespace {

using vtl::bench::print;
using vtl::bench::median;

constexpr int itemsList = 2;
constexpr int rounds = 5;
const QString typed = QStringLiteral("Item 12");

/// The statement through Connector/C: sent, stored, every field of every row walked.
double rawMs(vtl::db::Connection &c, const QByteArray &statement)
{
    QElapsedTimer timer;
    timer.start();
    MYSQL *m = c.handle();
    if (mysql_real_query(m, statement.constData(), statement.size()) != 0)
        throw std::runtime_error(mysql_error(m));
    MYSQL_RES *result = mysql_store_result(m);
    const unsigned fields = mysql_num_fields(result);
    size_t bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long *lengths = mysql_fetch_lengths(result);
        for (unsigned i = 0; i < fields; ++i)
            bytes += row[i] ? lengths[i] : 0;
    }
    mysql_free_result(result);
    if (bytes == 0)
        throw std::runtime_error("the raw select read nothing");
    return timer.nsecsElapsed() / 1e6;
}

/// The select the window ran last, its filter texts bound as the window binds them; its
/// first page unless `everyRow`.
QByteArray boundStatement(listdesk::TMainForm &window, vtl::db::Connection &c, bool everyRow = false)
{
    const QByteArray statement = c.bind(vtl::db::SqlText(window.SQLQuery1.sql()), window.SQLQuery1.params());
    return everyRow ? statement : statement + " limit " + QByteArray::number(vtl::widgets::pageRows);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Empty);
        vtl::bench::generateLargeData(database, {"--items", "100000", "--receipt-lines", "100000", "--sales-lines", "10"});
        // The anchor's connection is set up as the program's (preamble included).
        const std::unique_ptr<vtl::db::Connection> anchor = database.connect();
        vtl::db::Connection &c = *anchor;
        const vtl::db::ConnectionSettings s = database.settings();
        const QStringList arguments =
            vtl::splitCommandLine(vtl::connectionargs(s.database, s.user, s.password, s.host, s.port) +
                                  vtl::scriptOption(vtl::setscript({{"user", 0}})) + vtl::listTail(itemsList));

        // Per round: the window's start (connection, definition, first open, shown), then
        // the keys of "Item 12" typed into the Name filter one by one. The first key still
        // matches every item; the last one leaves 1,111.
        std::vector<double> openMs, openRawMs, endMs, endRawMs, wideMs, wideRawMs, narrowMs, narrowRawMs;
        for (int round = 0; round <= rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            listdesk::TMainForm window("en", arguments);
            window.resize(1280, 800);
            window.show();
            QApplication::processEvents();
            const double open = timer.nsecsElapsed() / 1e6;
            if (window.SQLQuery1.recordCount() != vtl::widgets::pageRows)
                throw std::runtime_error("the Items list did not open at its first page");
            const double openRaw = rawMs(c, boundStatement(window, c));
            timer.start();
            QTest::keyClick(window.DBGrid1, Qt::Key_End, Qt::ControlModifier);
            window.DBGrid1->viewport()->repaint();
            const double end = timer.nsecsElapsed() / 1e6;
            if (window.SQLQuery1.recordCount() != 100000)
                throw std::runtime_error("Ctrl+End did not reach the last item");
            const double endRaw = rawMs(c, boundStatement(window, c, true));
            QLineEdit *name = window.filterEdits.at(1);
            window.page->setCurrentIndex(1);
            name->setFocus();
            std::vector<double> keys, keysRaw;
            for (const QChar key : typed) {
                timer.start();
                QTest::keyClick(name, key.toLatin1());
                window.DBGrid1->viewport()->repaint();
                keys.push_back(timer.nsecsElapsed() / 1e6);
                keysRaw.push_back(rawMs(c, boundStatement(window, c)));
            }
            window.SQLQuery1.fetchAll();
            if (window.SQLQuery1.recordCount() != 1111)
                throw std::runtime_error("the filter did not narrow the list to the items named \"Item 12...\"");
            if (round == 0)
                continue; // warms the server's caches, fonts and styles
            openMs.push_back(open);
            openRawMs.push_back(openRaw);
            endMs.push_back(end);
            endRawMs.push_back(endRaw);
            wideMs.push_back(keys.front());
            wideRawMs.push_back(keysRaw.front());
            narrowMs.push_back(keys.back());
            narrowRawMs.push_back(keysRaw.back());
        }
        print("listdesk_first_open", median(openMs), "ms");
        print("listdesk_first_open_vs_raw", median(openMs) / median(openRawMs), "x");
        print("listdesk_end", median(endMs), "ms");
        print("listdesk_end_vs_raw", median(endMs) / median(endRawMs), "x");
        print("listdesk_filter_key_100000_rows", median(wideMs), "ms");
        print("listdesk_filter_key_100000_rows_vs_raw", median(wideMs) / median(wideRawMs), "x");
        print("listdesk_filter_key_1111_rows", median(narrowMs), "ms");
        print("listdesk_filter_key_1111_rows_vs_raw", median(narrowMs) / median(narrowRawMs), "x");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench listdesk failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
