// The item look-ups of the receipt window on the large generated data set (100,000
// items, deep batch histories): the pick list's first open and each filter keystroke,
// and a look-up by barcode, each against the bare SELECT with the same filter through
// the client library, measured side by side in one run.
#include "bench/support/benchmark.h"
#include "common/commandline.h"
#include "common/options.h"
#include "common/seams/dialogrunner.h"
#include "documents/document/firstmatch.h"
#include "documents/receipt/tmainform.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using vtl::bench::print;
using vtl::bench::best;
using vtl::bench::elapsedMs;

constexpr int rounds = 8;
// A look-up takes about a millisecond: timed over many calls.
constexpr int lookupCalls = 500;
const char *const filterTyped = "Item 4711";
const char *const barcode = "3800000004711";

// The bare statement: sent, every row stored and each value touched, as a caller that
// reads the rows does.
void bareSelect(MYSQL *mysql, const QByteArray &statement)
{
    if (mysql_real_query(mysql, statement.constData(), statement.size()) != 0)
        throw std::runtime_error(mysql_error(mysql));
    MYSQL_RES *result = mysql_store_result(mysql);
    const unsigned fields = mysql_num_fields(result);
    size_t bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result))
        for (unsigned i = 0; i < fields; ++i)
            bytes += row[i] ? 1 : 0;
    mysql_free_result(result);
    if (bytes == 0)
        throw std::runtime_error("the bare select found nothing");
}

// Times what the clerk waits for in the pick list: the first open when it shows, then
// each keystroke of the name filter, with the list painted after each.
class TimedPick : public vtl::DialogRunner
{
public:
    double firstOpenMs = 0;
    /// The name filter after each keystroke and the time it took.
    std::vector<std::pair<QString, double>> keystrokes;
    QElapsedTimer sinceCall;

    int exec(QDialog &dialog) override
    {
        dialog.show();
        QApplication::processEvents();
        firstOpenMs = sinceCall.nsecsElapsed() / 1e6;
        auto &search = static_cast<vtl::TSearchForm &>(dialog);
        search.name_ed->setFocus();
        keystrokes.clear();
        for (const char c : std::string(filterTyped)) {
            const double ms = elapsedMs([&] {
                QTest::keyClick(search.name_ed, c);
                QApplication::processEvents();
            });
            keystrokes.emplace_back(search.name_ed->text(), ms);
        }
        dialog.reject();
        return QDialog::Rejected;
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Schema);
        vtl::bench::generateLargeData(database);
        const vtl::db::ConnectionSettings settings = database.settings();
        const QString line = vtl::startlineHead(QStringLiteral("receipt")) +
                             vtl::connectionargs(settings.database, settings.user, settings.password, settings.host,
                                                 settings.port) +
                             vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), 0}})) + vtl::typeTail(0);
        receipt::TMainForm window(QStringLiteral("en"), vtl::splitCommandLine(line).mid(1));
        window.show();
        window.SearchForm->resize(700, 500);
        vtl::db::Connection &raw = database.connection();
        const QString pickSql = window.item->rules.pickSql.forward;

        // The look-up's own statements, bound as the window binds them, for the bare runs.
        const auto pickStatement = [&](const QString &name) {
            return raw.bind(vtl::db::SqlText(pickSql),
                            {{QStringLiteral("KOD"), QStringLiteral("%%")}, {QStringLiteral("NAME"), u'%' + name + u'%'}});
        };
        const QByteArray barcodeStatement =
            raw.bind(vtl::db::SqlText(QStringLiteral("select id as kod, name from vtl_items where id>0 and name<>'' and "
                                                     "(id=:ID or barcode=:T) and isservice=0 order by id=:ID desc limit 1")),
                     document::lookupParams(QString::fromLatin1(barcode)));

        TimedPick pick;
        vtl::DialogRunner *const previous = vtl::DialogRunner::install(&pick);
        std::vector<double> firstOpen, bareFirst, keystroke, keystrokeRatio, lookup, bareLookup;
        for (int round = 0; round < rounds; ++round) {
            window.ui.sname->clear();
            window.SearchForm->kod_ed->clear();
            pick.sinceCall.start();
            window.item->kodButtonClick();
            firstOpen.push_back(pick.firstOpenMs);
            bareFirst.push_back(elapsedMs([&] { bareSelect(raw.handle(), pickStatement({})); }));
            // The slowest keystroke, and the worst against the bare select of its own filter.
            double slowest = 0, worst = 0;
            for (const auto &[filter, ms] : pick.keystrokes) {
                const double bare = elapsedMs([&] { bareSelect(raw.handle(), pickStatement(filter)); });
                slowest = std::max(slowest, ms);
                worst = std::max(worst, ms / bare);
            }
            keystroke.push_back(slowest);
            keystrokeRatio.push_back(worst);

            // The barcode typed into the field is the clerk's part: only the look-up counts.
            double lookupMs = 0;
            for (int i = 0; i < lookupCalls; ++i) {
                window.ui.kod->setText(QString::fromLatin1(barcode));
                lookupMs += elapsedMs([&] { window.item->kodEditingDone(); });
            }
            lookup.push_back(lookupMs / lookupCalls);
            if (window.ui.sname->text() != QLatin1String("Item 4711"))
                throw std::runtime_error("the barcode look-up found " + window.ui.sname->text().toStdString());
            bareLookup.push_back(elapsedMs([&] { bareSelect(raw.handle(), barcodeStatement); }, lookupCalls) / lookupCalls);
        }
        vtl::DialogRunner::install(previous);
        print("item_pick_first_open", best(firstOpen), "ms");
        print("item_pick_first_open_vs_select", best(firstOpen) / best(bareFirst), "x");
        print("item_pick_keystroke", best(keystroke), "ms");
        print("item_pick_keystroke_vs_select", best(keystrokeRatio), "x");
        print("item_lookup_barcode", best(lookup), "ms");
        print("item_lookup_barcode_vs_select", best(lookup) / best(bareLookup), "x");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_lookups: %s\n", e.what());
        return 1;
    }
    return 0;
}
