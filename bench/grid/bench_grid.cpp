// Showing a large query in a DBGrid and jumping to its last row, against the
// Query::open of the same rows, measured side by side in one run.
#include "bench/support/benchmark.h"
#include "common/db/query.h"
#include "common/widgets/dbgrid.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

using vtl::db::Query;
using vtl::widgets::DBGrid;
using vtl::widgets::DBGridColumn;

namespace {

using vtl::bench::print;
using vtl::bench::median;

// The generated table holds this many rows (seq 1 to 200,000), and showRound expects its last row
// at index rowCount - 1.
constexpr int rowCount = 200000;
constexpr int rounds = 5;
const char *selectAll = "select id, qty, ref, kol, cena, dat, made, name, code, note from bench_grid_rows";

// Each column's field is one of the ten selected by selectAll; only the quantity and price columns
// carry a display format and the editable tint.
QList<DBGridColumn> columns()
{
    return {{.title = "Id", .field = "id", .width = 60},
            {.title = "Qty", .field = "qty", .width = 60},
            {.title = "Ref", .field = "ref", .width = 90},
            {.title = "Quantity", .field = "kol", .width = 80, .displayFormat = "0.000",
             .color = vtl::widgets::editableTint},
            {.title = "Price", .field = "cena", .width = 100, .displayFormat = "#,###,##0.00",
             .color = vtl::widgets::editableTint},
            {.title = "Date", .field = "dat", .width = 90},
            {.title = "Made", .field = "made", .width = 140},
            {.title = "Name", .field = "name", .width = 160},
            {.title = "Code", .field = "code", .width = 60},
            {.title = "Note", .field = "note", .width = 200}};
}

struct Round
{
    double openMs;
    double showMs;
};

// Builds a fresh Query and grid each call, so no round reuses another's fetched rows. The open is
// timed alone; then creating the grid, showing it, jumping to the last row and painting are timed
// together. Throws if the last row is not current or not on screen.
Round showRound(vtl::db::Connection &c)
{
    Query query(&c);
    query.setSql(selectAll);
    QElapsedTimer timer;
    timer.start();
    query.open();
    const double openMs = timer.nsecsElapsed() / 1e6;

    // Restarted so showMs leaves out the open already counted.
    timer.start();
    DBGrid grid;
    grid.setColumns(columns());
    grid.setQuery(&query);
    grid.resize(1200, 700);
    grid.show();
    query.last();
    // The repaint and event processing make the painting happen before the timer is read.
    grid.viewport()->repaint();
    QApplication::processEvents();
    const double showMs = timer.nsecsElapsed() / 1e6;

    const QModelIndex current = grid.currentIndex();
    // With 200,000 rows the current row must be 199,999, and its cell must overlap the visible
    // viewport.
    if (current.row() != rowCount - 1 || !grid.viewport()->rect().intersects(grid.visualRect(current)))
        throw std::runtime_error("the grid does not show the last row");
    return {openMs, showMs};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Empty);
        vtl::db::Connection &c = database.connection();
        c.exec("create table bench_grid_rows (id int primary key, qty int, ref bigint, kol decimal(10,3),"
               " cena decimal(12,2), dat date, made datetime, name varchar(60), code varchar(20), note varchar(120))");
        // Per seq value, for example seq 7: qty 7, code C7, and a note of two repeats because 1 +
        // 7 % 6 = 2. Every fifth row (seq 5, 10, ...) gets a null note.
        c.exec(QStringLiteral("insert into bench_grid_rows select seq, seq %% 1000, seq * 7919, seq / 7, seq * 1.25,"
                              " '2024-01-01' + interval (seq %% 700) day, '2024-01-01 08:00:00' + interval seq minute,"
                              " concat('Item number ', seq), concat('C', seq %% 977), if(seq %% 5 = 0, null,"
                              " repeat('Бележка ', 1 + seq %% 6)) from seq_1_to_%1")
                   .arg(rowCount)
                   .replace("%%", "%"));

        // Its times are dropped, so they do not count in the medians.
        showRound(c); // warm the server's caches, fonts and styles
        std::vector<double> open, show;
        for (int round = 0; round < rounds; ++round) {
            const Round r = showRound(c);
            open.push_back(r.openMs);
            show.push_back(r.showMs);
        }
        print("grid_query_open", median(open), "ms");
        print("grid_show_last_row", median(show), "ms");
    } catch (const std::exception &error) {
        // Any failure, including the last-row check, ends the run with exit code 1.
        std::fprintf(stderr, "bench grid failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
