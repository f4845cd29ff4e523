// How the everyday actions fare as a company's history grows: every action on the small and
// on the large data set of scripts/db-generate, which scripts/bench scale builds once and
// keeps, each as the program sends it, best of three after a first run that warms the
// server's cache, the runs on the two sets taking turns; then large / small. Actions that change data run in a transaction that is
// rolled back, so the kept sets stay as generated. The lists a clerk opens are timed twice:
// their bare statement (the first page) and what the clerk sees, from the open, the
// keystroke or Ctrl+End until the grid painted the screen it brings (the dialogs shown
// offscreen, 1280 x 800, through a dialog runner that paints and returns).
//
//   VTL_SCALE_SETS="small:<database> large:<database>" on the server of VTL_DB_*
#include "bench/support/benchmark.h"
#include "common/commandline.h"
#include "common/dialogs/tdokumentiform.h"
#include "common/dialogs/tsearchform.h"
#include "common/seams/dialogrunner.h"
#include "common/widgets/dbgrid.h"
#include "common/options.h"
#include "documents/document/itemlookup.h"
#include "documents/document/rules.h"
#include "documents/receipt/tmainform.h"
#include "lists/expenses/journal.h"
#include "lists/orders/fill.h"
#include "reports/reportdesk/definition.h"
#include "reports/reportdesk/placeholders.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QDate>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using vtl::bench::best;
using vtl::bench::elapsedMs;
using vtl::bench::print;
using vtl::db::Connection;
using vtl::db::Params;

constexpr int rounds = 3;

// Opens a statement and reads every row, as a window's query does.
void openAll(Connection &db, const QString &sql, const Params &params = {})
{
    vtl::db::Query query(&db);
    query.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
}

// Opens a keyed list at its first page, or (`atEnd`) at its last one read by the backward
// statement alone, as the list's query does.
void openAll(Connection &db, const vtl::db::KeyedSelect &list, const Params &params, bool atEnd = false)
{
    vtl::db::Query query(&db);
    if (atEnd)
        query.setSql(list.backward);
    else
        query.setKeyedSql(list);
    query.setPaging(vtl::widgets::pageRows);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
}

// A shipped report run as reportdesk runs it with its start inputs (today, nothing picked).
void runReport(Connection &db, int report)
{
    const QStringList statements = reportdesk::splitStatements(
        db.selectValue(QStringLiteral("select query from vtl_reportdesk where id = :ID"), {{"ID", report}}).toString());
    const QList<reportdesk::VariableRow> rows = reportdesk::variablesRows(statements.join(u';'), QStringLiteral("en"));
    reportdesk::Inputs inputs;
    inputs.date1 = QDate::currentDate().addMonths(-1);
    inputs.date2 = QDate::currentDate();
    const auto escape = [&](const QString &text) { return QString::fromUtf8(db.escape(text.toUtf8())); };
    for (int i = 0; i + 1 < statements.size(); ++i)
        db.exec(reportdesk::preparatoryStatement(statements.at(i), inputs, rows, escape));
    openAll(db, reportdesk::reportSelect(statements.last(), inputs, rows, 0, true, escape));
}

// Sorts that merged through files and temporary tables that went to disk since the last call.
qlonglong spills(Connection &db)
{
    vtl::db::Query status(&db);
    status.setSql(QStringLiteral("show session status where variable_name in ('Sort_merge_passes', 'Created_tmp_disk_tables')"));
    status.open();
    qlonglong total = 0;
    for (status.first(); !status.eof(); status.next())
        total += status.field(1).toLongLong();
    return total;
}

struct Action
{
    const char *name;
    std::function<void(Connection &)> run;
    /// A report, whose sorts and groups must stay in memory.
    bool report = false;
    /// Runs before each timed run, untimed (a dialog brought to the state the action starts from).
    std::function<void(Connection &)> prepare = {};
};

// Lets the event loop lay the window out, then paints the grid's screen.
void painted(vtl::widgets::DBGrid &grid)
{
    QApplication::processEvents();
    grid.viewport()->repaint();
}

// Shows a modal dialog without a loop of its own: it paints its first screen and stays
// shown, so that a keystroke or a key of its grid can be timed next; the caller hides it.
class ShowingRunner : public vtl::DialogRunner
{
public:
    int exec(QDialog &dialog) override
    {
        dialog.resize(1280, 800);
        dialog.show();
        painted(*dialog.findChild<vtl::widgets::DBGrid *>(QStringLiteral("DBGrid1")));
        return QDialog::Rejected;
    }
};

// The pick list and the documents dialogs of a set, as the modules make them.
struct Screens
{
    explicit Screens(Connection &db)
        : search(db, vtl::TSearchForm::Variant::Documents, QStringLiteral("en")),
          salesDocuments(db, {.module = vtl::TDokumentiForm::Module::Sales}),
          receiptDocuments(db, {.module = vtl::TDokumentiForm::Module::Receipt})
    {
    }
    vtl::TSearchForm search;
    vtl::TDokumentiForm salesDocuments, receiptDocuments;
};

// The sales item pick list opened from an empty item field.
void openPick(vtl::TSearchForm &search)
{
    const document::ItemLookup::Rules rules = document::ItemLookup::Rules::sales(false);
    search.hide();
    search.kod_ed->clear();
    search.name_ed->clear();
    search.pick(rules.pickSql, rules.prepare);
}

void openDocuments(vtl::TDokumentiForm &dialog)
{
    dialog.hide();
    dialog.filter1->clear();
    dialog.choose();
}

// The sales pick list's first page for "Item 4711" as the dialog reads it: the statement chosen
// for the typed name, then its page.
void pickTyped(Connection &db, const document::ItemLookup::Rules &rules)
{
    const QString typed = QStringLiteral("Item 4711");
    vtl::db::Query query(&db);
    query.setKeyedSql(rules.pickSql);
    query.setPaging(vtl::widgets::pageRows);
    query.setParam(QStringLiteral("KOD"), QStringLiteral("%%"));
    query.setParam(QStringLiteral("NAME"), QString(u'%' + typed + u'%'));
    rules.prepare(query, QString(), typed);
    query.open();
}

// The documents list's first page for "Customer 17" as the dialog reads it: the route chosen,
// then the statement.
void documentsTyped(Connection &db, vtl::TDokumentiForm::Module module)
{
    const vtl::DocumentsFilter filter = vtl::documentsFilter(db, module, QStringLiteral("Customer 17"));
    openAll(db, vtl::documentsStatement(module, filter.route), filter.params);
}

void typed(QLineEdit *edit, vtl::widgets::DBGrid &grid, const QString &text)
{
    edit->setText(text);
    painted(grid);
}

void pressedEnd(vtl::widgets::DBGrid &grid)
{
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    painted(grid);
}

// The receipt window on a set: opening a document and New Document as its handlers do them.
class ReceiptWindow
{
public:
    explicit ReceiptWindow(const vtl::db::ConnectionSettings &s)
        : window(QStringLiteral("en"),
                 vtl::splitCommandLine(vtl::startlineHead(QStringLiteral("receipt")) +
                                       vtl::connectionargs(s.database, s.user, s.password, s.host, s.port) +
                                       vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), 0}})) + vtl::typeTail(0))
                     .mid(1))
    {
        window.show();
    }
    receipt::TMainForm window;
    /// Receipts 77 and 78 in turn: setting the number that is shown opens nothing.
    QString nextDocument() { return QString::number(++shown % 2 + 77); }

private:
    int shown = 0;
};

std::vector<Action> actions(const std::function<ReceiptWindow &()> &receipt, const std::function<Screens &()> &screens)
{
    const QDate today = QDate::currentDate();
    const auto day = [](const QDate &date) { return date.toString(Qt::ISODate); };
    const auto orders = [](const QString &makers) {
        return [makers](Connection &db) {
            for (const QString &statement : orders::fillStatements())
                db.exec(statement, {{"proizvod", QString(QStringLiteral("-1") + makers)}, {"dni", 30}});
        };
    };
    const document::ItemLookup::Rules pickRules = document::ItemLookup::Rules::sales(false);
    const vtl::db::KeyedSelect pick = pickRules.pickSql;
    const vtl::db::KeyedSelect salesDocuments = vtl::documentsStatement(vtl::TDokumentiForm::Module::Sales);
    const auto search = [=]() -> vtl::TSearchForm & { return screens().search; };
    const auto sales = [=]() -> vtl::TDokumentiForm & { return screens().salesDocuments; };
    const auto receiptList = [=]() -> vtl::TDokumentiForm & { return screens().receiptDocuments; };
    return {
        {"stock_report", [](Connection &db) { runReport(db, 201); }, true},
        {"orders_fill_one_maker", orders(QStringLiteral(",1"))},
        {"orders_fill_five_makers", orders(QStringLiteral(",1,2,3,4,5"))},
        {"item_pick_open",
         [=](Connection &db) { openAll(db, pick, {{"KOD", QStringLiteral("%%")}, {"NAME", QStringLiteral("%%")}}); }},
        {"item_pick_open_screen", [=](Connection &) { openPick(search()); }},
        {"item_pick_keystroke", [=](Connection &db) { pickTyped(db, pickRules); }},
        {"item_pick_keystroke_screen",
         [=](Connection &) { typed(search().name_ed, *search().DBGrid1, QStringLiteral("Item 4711")); }, false,
         [=](Connection &) { openPick(search()); }},
        {"item_pick_end",
         [=](Connection &db) { openAll(db, pick, {{"KOD", QStringLiteral("%%")}, {"NAME", QStringLiteral("%%")}}, true); }},
        {"item_pick_end_screen", [=](Connection &) { pressedEnd(*search().DBGrid1); }, false,
         [=](Connection &) { openPick(search()); }},
        {"sales_documents_open",
         [=](Connection &db) { openAll(db, salesDocuments, {{"FILTER", QStringLiteral("%%")}}); }},
        {"sales_documents_open_screen", [=](Connection &) { openDocuments(sales()); }},
        {"sales_documents_keystroke", [=](Connection &db) { documentsTyped(db, vtl::TDokumentiForm::Module::Sales); }},
        {"sales_documents_keystroke_screen",
         [=](Connection &) { typed(sales().filter1, *sales().DBGrid1, QStringLiteral("Customer 17")); }, false,
         [=](Connection &) { openDocuments(sales()); }},
        {"sales_documents_end",
         [=](Connection &db) { openAll(db, salesDocuments, {{"FILTER", QStringLiteral("%%")}}, true); }},
        {"sales_documents_end_screen", [=](Connection &) { pressedEnd(*sales().DBGrid1); }, false,
         [=](Connection &) { openDocuments(sales()); }},
        // Ctrl+End along the route the keystroke chose.
        {"sales_documents_keystroke_end_screen", [=](Connection &) { pressedEnd(*sales().DBGrid1); }, false,
         [=](Connection &) {
             openDocuments(sales());
             typed(sales().filter1, *sales().DBGrid1, QStringLiteral("Customer 17"));
         }},
        {"receipt_documents_open",
         [=](Connection &db) {
             openAll(db, vtl::documentsStatement(vtl::TDokumentiForm::Module::Receipt), {{"FILTER", QStringLiteral("%%")}});
         }},
        {"receipt_documents_open_screen", [=](Connection &) { openDocuments(receiptList()); }},
        {"receipt_documents_keystroke", [=](Connection &db) { documentsTyped(db, vtl::TDokumentiForm::Module::Receipt); }},
        {"receipt_documents_keystroke_screen",
         [=](Connection &) { typed(receiptList().filter1, *receiptList().DBGrid1, QStringLiteral("Customer 17")); }, false,
         [=](Connection &) { openDocuments(receiptList()); }},
        {"debtors_report", [](Connection &db) { runReport(db, 401); }, true},
        {"debtors_chart",
         [](Connection &db) {
             db.exec(QStringLiteral("SET @rn:=0"));
             openAll(db, db.selectValue(QStringLiteral("select query from vtl_per_analyzes where id = 3")).toString());
         }},
        {"expenses_month",
         [=](Connection &db) {
             openAll(db, expenses::journalStatement(), {{"D1", day(today.addMonths(-1))}, {"D2", day(today)}});
         }},
        {"sales_new_document",
         [](Connection &db) {
             openAll(db, document::numberProposalSql(QStringLiteral("vtl_sales_mast"), QStringLiteral("vtl_type_sales")),
                     {{"TIP", 0}});
         }},
        {"receipt_new_document", [=](Connection &) { receipt().window.newdok(); }},
        {"receipt_open_document", [=](Connection &) { receipt().window.nomer->setText(receipt().nextDocument()); }},
        {"item_lookup_barcode",
         [=](Connection &) {
             receipt().window.ui.kod->setText(QStringLiteral("3800000004711"));
             receipt().window.item->kodEditingDone();
         }},
        {"item_price",
         [](Connection &db) {
             db.exec(QStringLiteral("call vtl_get_price(4711, 17, @cena, @topr, @result)"));
             openAll(db, QStringLiteral("select @cena as cena,ifnull(@topr,0) as topr,@result as nomer"));
         }},
        {"sales_line",
         [](Connection &db) {
             db.exec(QStringLiteral("start transaction"));
             db.exec(QStringLiteral("call vtl_sales(4711, 1, 10, 0, 20, 0, 17, 0, @result)"));
             openAll(db, QStringLiteral("select @result as nomer"));
             db.exec(QStringLiteral("rollback"));
         }},
        {"payment",
         [](Connection &db) {
             db.exec(QStringLiteral("start transaction"));
             db.exec(QStringLiteral("insert into vtl_sales_cash (dat, num, typ, type_pay) values (curdate(), 77, 0, 0)"));
             db.exec(QStringLiteral("rollback"));
         }},
    };
}

} // namespace

// One data set with its connection and, made when an action first needs it, its receipt window.
struct DataSet
{
    explicit DataSet(const QString &set)
        : label(set.section(u':', 0, 0).toStdString()), settings(vtl::test::serverSettings(set.section(u':', 1))),
          db(settings)
    {
        db.open();
        vtl::test::programPreamble(db);
        // Reading the status may count a temporary table of its own.
        const qlonglong first = spills(db);
        statusOwn = spills(db) - first;
    }
    ReceiptWindow &receipt()
    {
        if (!window)
            window = std::make_unique<ReceiptWindow>(settings);
        return *window;
    }
    Screens &screens()
    {
        if (!lists)
            lists = std::make_unique<Screens>(db);
        return *lists;
    }
    std::string label;
    vtl::db::ConnectionSettings settings;
    Connection db;
    qlonglong statusOwn = 0;
    std::unique_ptr<ReceiptWindow> window;
    std::unique_ptr<Screens> lists;
};

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ShowingRunner showing;
    vtl::DialogRunner::install(&showing);
    try {
        const QStringList sets = qEnvironmentVariable("VTL_SCALE_SETS").split(u' ', Qt::SkipEmptyParts);
        if (sets.size() != 2)
            throw std::runtime_error("VTL_SCALE_SETS names the small and the large set (scripts/bench scale)");
        DataSet small(sets.at(0)), large(sets.at(1));
        std::vector<DataSet *> both{&small, &large};
        // An action's runs on the two sets take turns, so that the load of the machine at the
        // time weighs on both alike and the ratio holds.
        const std::vector<Action> smallActions =
            actions([&]() -> ReceiptWindow & { return small.receipt(); }, [&]() -> Screens & { return small.screens(); });
        const std::vector<Action> largeActions =
            actions([&]() -> ReceiptWindow & { return large.receipt(); }, [&]() -> Screens & { return large.screens(); });
        std::vector<std::pair<std::string, double>> ratios;
        std::vector<std::pair<std::string, qlonglong>> spilled;
        for (size_t a = 0; a < smallActions.size(); ++a) {
            const Action *of[] = {&smallActions[a], &largeActions[a]};
            std::vector<double> runs[2];
            qlonglong largeSpills = 0;
            const auto prepared = [&](int set) {
                if (of[set]->prepare)
                    of[set]->prepare(both[size_t(set)]->db);
            };
            for (int set = 0; set < 2; ++set) {
                prepared(set);
                of[set]->run(both[size_t(set)]->db);
            }
            for (int i = 0; i < rounds; ++i) {
                for (int set = 0; set < 2; ++set) {
                    DataSet &data = *both[size_t(set)];
                    prepared(set);
                    const qlonglong before = of[set]->report && set == 1 ? spills(data.db) : 0;
                    runs[set].push_back(elapsedMs([&] { of[set]->run(data.db); }));
                    if (of[set]->report && set == 1)
                        largeSpills += spills(data.db) - before - data.statusOwn;
                }
            }
            const std::string name = std::string("scale_") + smallActions[a].name;
            for (int set = 0; set < 2; ++set)
                print((name + "_" + both[size_t(set)]->label).c_str(), best(runs[set]), "ms");
            ratios.emplace_back(name, best(runs[1]) / best(runs[0]));
            if (smallActions[a].report)
                spilled.emplace_back(name, largeSpills);
        }
        for (const auto &[name, ratio] : ratios)
            print((name + "_large_vs_small").c_str(), ratio, "x");
        for (const auto &[name, count] : spilled)
            print((name + "_large_spills").c_str(), double(count), "count");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_scale: %s\n", e.what());
        return 1;
    }
    return 0;
}
