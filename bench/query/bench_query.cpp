// Query::open against plain Connector/C, and client-side binding against
// statements sent pre-built, measured side by side in one run.
#include "bench/support/benchmark.h"
#include "common/db/decimal.h"
#include "common/db/query.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <malloc.h>
#include <mysql.h>
#include <vector>

using namespace vtl::db;

namespace {

using vtl::bench::print;
using vtl::bench::best;

// Rows put into bench_rows: the number replaces %1 in seq_1_to_%1, MariaDB's sequence table, so
// ids run from 1 to 200,000.
constexpr int rowCount = 200000;
// Inserts per bind round; each one is sent both ways, so a round sends 20,000 statements.
constexpr int statementCount = 10000;
// The open benchmark runs twice this many rounds (ten), taking turns at which side goes first; the
// bind benchmark runs this many.
constexpr int rounds = 5;
const char *selectAll = "select id, qty, ref, kol, cena, dat, made, name, code, note from bench_rows";

// Bytes malloc currently has handed out; a difference taken around a step shows how much heap that
// step keeps.
size_t heapInUse() { return mallinfo2().uordblks; }

// The anchor: store the result and touch every field of every row.
double rawOpen(Connection &c, size_t *bytes)
{
    QElapsedTimer timer;
    // Taken before the query, so the stored result counts; the result is freed only after the
    // second reading, or its memory would drop out of the figure.
    const size_t before = heapInUse();
    timer.start();
    MYSQL *m = c.handle();
    if (mysql_query(m, selectAll) != 0)
        throw c.lastError();
    MYSQL_RES *result = mysql_store_result(m);
    // Length plus first byte of each non-null field feeds a checksum, so every field of every row
    // is read as Query::open has to read it; NULL fields are skipped.
    const unsigned fields = mysql_num_fields(result);
    unsigned long checksum = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long *lengths = mysql_fetch_lengths(result);
        for (unsigned f = 0; f < fields; ++f)
            if (row[f])
                checksum += lengths[f] + static_cast<unsigned char>(row[f][0]);
    }
    // The time covers the query, storing the result and walking every field.
    const double ms = timer.nsecsElapsed() / 1e6;
    if (bytes)
        *bytes = heapInUse() - before;
    mysql_free_result(result);
    // Prints only when nothing was read, which keeps the checksum in use.
    if (checksum == 0)
        std::printf("empty result\n");
    return ms;
}

// Times Query::open alone; with readAllMs set, it also times a pass that reads every value. Either
// pointer may be null.
double queryOpen(Connection &c, size_t *bytes, double *readAllMs)
{
    Query q(&c);
    q.setSql(selectAll);
    // Taken after setSql, so only what open allocates counts, and q is still alive, so its rows
    // are part of the figure.
    const size_t before = heapInUse();
    QElapsedTimer timer;
    timer.start();
    q.open();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (bytes)
        *bytes = heapInUse() - before;
    if (readAllMs) {
        timer.start();
        qsizetype checksum = 0;
        for (int r = 0; r < q.recordCount(); ++r)
            for (int f = 0; f < q.fieldCount(); ++f)
                checksum += q.value(r, f).isNull() ? 0 : 1;
        *readAllMs = ms + timer.nsecsElapsed() / 1e6;
        if (checksum == 0)
            std::printf("empty query\n");
    }
    return ms;
}

const char *insertText = "insert into bench_bind (id, name, amount, dat) values (:ID, :NAME, :AMOUNT, :DAT)";

// The name holds a single quote, a backslash and a non-Latin-1 character, so binding must escape
// and encode them. The amount is i * 7 as a Decimal. The date cycles through 365 days, e.g. i =
// 400 gives 2024-01-01 plus 35 days, 2024-02-05.
Params paramsFor(int i)
{
    return {{"ID", i},
            {"NAME", QStringLiteral("Item %1 'quoted' \\ №").arg(i)},
            {"AMOUNT", QVariant::fromValue(Decimal(qlonglong(i) * 7))},
            {"DAT", QDate(2024, 1, 1).addDays(i % 365)}};
}

// One round: each of the 10,000 statements sent both ways, one right after
// the other and alternating which way goes first, so that load elsewhere on
// the machine falls on both sides alike.
void bindRound(Connection &c, const std::vector<QByteArray> &statements, double &boundMs, double &prebuiltMs)
{
    // Empties the table so every round inserts into the same state; both sides insert each id, so
    // a round ends with 20,000 rows.
    c.exec("truncate table bench_bind");
    QElapsedTimer timer;
    qint64 bound = 0, prebuilt = 0;
    timer.start();
    for (int i = 0; i < statementCount; ++i) {
        for (int side = 0; side < 2; ++side) {
            // Each statement is timed alone, so loop overhead and the other side's work stay out
            // of both sums.
            const qint64 start = timer.nsecsElapsed();
            // For even i the bound statement goes first, for odd i the prebuilt one: i = 0 gives
            // bound then prebuilt, i = 1 prebuilt then bound.
            if ((side == 0) == (i % 2 == 0)) {
                c.exec(QString::fromLatin1(insertText), paramsFor(i));
                bound += timer.nsecsElapsed() - start;
            } else {
                const QByteArray &statement = statements[size_t(i)];
                // The prebuilt bytes go straight to Connector/C with their length, so no binding
                // is done on this side.
                if (mysql_real_query(c.handle(), statement.constData(), statement.size()) != 0)
                    throw c.lastError(statement);
                prebuilt += timer.nsecsElapsed() - start;
            }
        }
    }
    boundMs = bound / 1e6;
    prebuiltMs = prebuilt / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Empty);
        Connection &c = database.connection();
        c.exec("create table bench_rows (id int primary key, qty int, ref bigint, kol decimal(10,3),"
               " cena decimal(12,2), dat date, made datetime, name varchar(60), code varchar(20), note varchar(120))");
        // Once arg has filled in the row count, the doubled percent signs become SQL modulo. Every
        // fifth row gets a NULL note, and the others get 1 to 6 Cyrillic words.
        c.exec(QStringLiteral("insert into bench_rows select seq, seq %% 1000, seq * 7919, seq / 7, seq * 1.25,"
                              " '2024-01-01' + interval (seq %% 700) day, '2024-01-01 08:00:00' + interval seq minute,"
                              " concat('Item number ', seq), concat('C', seq %% 977), if(seq %% 5 = 0, null,"
                              " repeat('Бележка ', 1 + seq %% 6)) from seq_1_to_%1").arg(rowCount).replace("%%", "%"));
        // A memory table, so the inserts do not wait on disk.
        c.exec("create table bench_bind (id int, name varchar(80), amount decimal(12,2), dat date) engine=memory");

        // Untimed, and nullptr skips the heap measurement.
        rawOpen(c, nullptr); // warm the server's caches
        std::vector<double> raw, open, readAll;
        size_t rawBytes = 0, queryBytes = 0;
        // Even rounds run raw first, odd rounds run Query first. rawBytes and queryBytes keep only
        // the last round's values.
        for (int round = 0; round < 2 * rounds; ++round) {
            double all = 0;
            if (round % 2 == 0) {
                raw.push_back(rawOpen(c, &rawBytes));
                open.push_back(queryOpen(c, &queryBytes, &all));
            } else {
                open.push_back(queryOpen(c, &queryBytes, &all));
                raw.push_back(rawOpen(c, &rawBytes));
            }
            readAll.push_back(all);
        }
        print("query_open_raw", best(raw), "ms");
        print("query_open", best(open), "ms");
        print("query_open_vs_raw", best(open) / best(raw), "x");
        print("query_open_read_every_value_vs_raw", best(readAll) / best(raw), "x");
        print("query_open_memory_raw", rawBytes / 1048576.0, "MiB");
        print("query_open_memory", queryBytes / 1048576.0, "MiB");
        print("query_open_memory_vs_raw", double(queryBytes) / double(rawBytes), "x");

        std::vector<QByteArray> statements;
        statements.reserve(statementCount);
        // Built once and outside the timing: c.bind makes them from the same text and parameters
        // the bound side passes to exec, so the ratio shows what binding costs per statement.
        const SqlText text(QString::fromLatin1(insertText));
        for (int i = 0; i < statementCount; ++i)
            statements.push_back(c.bind(text, paramsFor(i)));
        std::vector<double> bound, prebuilt;
        for (int round = 0; round < rounds; ++round) {
            double b = 0, p = 0;
            bindRound(c, statements, b, p);
            bound.push_back(b);
            prebuilt.push_back(p);
        }
        print("bind_statements_prebuilt", best(prebuilt), "ms");
        print("bind_statements", best(bound), "ms");
        print("bind_statements_vs_prebuilt", best(bound) / best(prebuilt), "x");

    } catch (const std::exception &e) {
        // Any std::exception, including the connection errors thrown above, ends the run with exit
        // code 1.
        std::fprintf(stderr, "bench query: %s\n", e.what());
        return 1;
    }
    return 0;
}
