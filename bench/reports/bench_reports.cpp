// A 100,000-row report page built from its result and written to its file, against the
// mariadb client writing the same SELECT as HTML into a file, side by side in one run.
#include "bench/support/benchmark.h"
#include "common/db/query.h"
#include "reports/reportdesk/pagefiles.h"
#include "reports/reportdesk/reportpage.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace vtl::db;

namespace {

using vtl::bench::best;
using vtl::bench::print;

// Each round makes one report page and one client run, ours first.
constexpr int rounds = 5;
const char *const selectAll = "select id, name, qty, price, total, dat, note, code from bench_report order by id";

// One entry per selected column in captions, attributes, sumflags and shown, all eight long. Only
// the total column has sumflag "1", and the numeric columns are aligned right.
reportdesk::PageLayout layout()
{
    reportdesk::PageLayout l;
    l.lang = QStringLiteral("en");
    l.companyname = QStringLiteral("Bench Ltd.");
    l.printedAt = QDateTime::currentDateTime();
    l.title = QStringLiteral("Bench");
    l.captions = QStringList{"Id", "Name", "Quantity", "Price", "Total", "Date", "Note", "Code"};
    l.attributes = QStringList{" align=right", "", " align=right", " align=right", " align=right", "", "", ""};
    l.sumflags = QStringList{"0", "0", "0", "0", "1", "0", "0", "0"};
    l.shown = QList<bool>(8, true);
    l.footer = QStringLiteral("bench");
    return l;
}

// What a run does from the SELECT on: open, build the page, write it in one save.
double reportRun(Connection &c, qint64 *bytes)
{
    QElapsedTimer timer;
    timer.start();
    Query q(&c);
    q.setSql(QString::fromLatin1(selectAll));
    q.open();
    const QByteArray page = reportdesk::reportPage(layout(), q);
    reportdesk::PageFiles(QStringLiteral("1")).writePage(page);
    *bytes = page.size();
    return timer.nsecsElapsed() / 1e6;
}

// The client's HTML goes to client.html in the current directory, so what is timed is the process
// start, the query and the file output. --no-defaults keeps option files from changing the run.
double clientRun(const ConnectionSettings &s, qint64 *bytes)
{
    QProcess client;
    client.setProcessEnvironment(vtl::test::clientEnvironment(s));
    client.setStandardOutputFile(QStringLiteral("client.html"));
    QElapsedTimer timer;
    timer.start();
    client.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("-h") + s.host,
                                             QStringLiteral("-P") + QString::number(s.port), QStringLiteral("-u") + s.user,
                                             QStringLiteral("--html"), QStringLiteral("-e"), QString::fromLatin1(selectAll),
                                             s.database});
    // Waits at most 120 seconds; the elapsed time is taken either way.
    client.waitForFinished(120000);
    const double ms = timer.nsecsElapsed() / 1e6;
    // A failed run is only reported, and its time and file size still go into the results.
    if (client.exitCode() != 0)
        std::printf("client failed: %s\n", client.readAllStandardError().constData());
    *bytes = QFileInfo(QStringLiteral("client.html")).size();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Empty);
        Connection &c = database.connection();
        c.exec(QStringLiteral(
            "create table bench_report (id int primary key, name varchar(60), qty decimal(12,3), price decimal(16,4),"
            " total decimal(15,2), dat date, note varchar(40), code varchar(12))"));
        c.exec(QStringLiteral(
            "insert into bench_report select seq, concat('Item number ', seq, ' of the bench'), seq % 97 + 0.5,"
            " seq % 1000 / 7, round(seq % 5000 * 1.37, 2), '2024-01-01' + interval seq % 366 day,"
            " if(seq % 3 = 0, '', concat('  note ', seq)), concat('C-', seq % 10000) from seq_1_to_100000"));
        // The temporary folder becomes the current directory, so client.html lands in it and is
        // deleted with the folder when main ends.
        QTemporaryDir folder;
        QDir::setCurrent(folder.path());
        std::vector<double> ours, theirs;
        qint64 ourBytes = 0, theirBytes = 0;
        for (int i = 0; i < rounds; ++i) {
            ours.push_back(reportRun(c, &ourBytes));
            theirs.push_back(clientRun(database.settings(), &theirBytes));
        }
        print("report_page_100k_ms", best(ours), "ms");
        print("mariadb_html_100k_ms", best(theirs), "ms");
        print("report_page_vs_mariadb_html", best(ours) / best(theirs), "x");
        // Byte counts come from the last round, since each run overwrites them.
        print("report_page_100k_bytes", double(ourBytes), "bytes");
        print("mariadb_html_100k_bytes", double(theirBytes), "bytes");
    } catch (const std::exception &error) {
        std::printf("bench failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
