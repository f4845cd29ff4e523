/*
 * Drives the documents dialog through its GUI, on the shared dialogs database and on a sales
 * database of 250 documents. Each test queues a handler with dialogs.answer and then calls
 * choose(). The handler gets the shown dialog, reads its grids or types and clicks in it, and
 * choose() reports whether a document was chosen; nomer() and the lines query then give that
 * choice. Parameterised cases cover the list each module shows, the contains filter and the sales
 * lines panel. The long list checks that pages are read only where the user goes.
 */
#include "common/dialogs/tdokumentiform.h"
#include "common/widgets/dbgrid.h"
#include "tests/dialogs/dialogsdatabase.h"
#include "tests/support/gui.h"
#include "tests/support/guitest.h"

#include <QSet>
#include <QTest>

using vtl::TDokumentiForm;
using Module = vtl::TDokumentiForm::Module;
namespace gui = vtl::test;

namespace {

// Reads through the model, so it covers every row the model holds and not only the rows on screen.
QStringList shownColumn(QTableView *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts.append(grid->model()->index(row, column).data().toString());
    return texts;
}

// The row of the list showing a number and a type name.
int rowOf(TDokumentiForm &form, const QString &nomer, const QString &type)
{
    // Column 0 holds the number and column 2 the type name. Both are needed because a number
    // repeats across types: sales 2 is both an invoice and a sales receipt.
    for (int row = 0; row < form.DBGrid1->model()->rowCount(); ++row)
        if (form.DBGrid1->model()->index(row, 0).data().toString() == nomer &&
            form.DBGrid1->model()->index(row, 2).data().toString() == type)
            return row;
    // Returns row 0 after recording the failure, so the test goes on and reports its further
    // mismatches.
    ADD_FAILURE() << "no document " << nomer.toStdString() << " " << type.toStdString();
    return 0;
}

class DokumentiForm : public gui::GuiTest
{
protected:
    // Builds and fills the shared database before any form exists in the test.
    void SetUp() override { dialogsDatabase(); }

    std::unique_ptr<TDokumentiForm> makeForm(const TDokumentiForm::Setup &setup)
    {
        return std::make_unique<TDokumentiForm>(dialogsDatabase().connection(), setup);
    }

    // The lines as the dialog holds them: name and quantity of each row of SQLQuery2.
    static QStringList lines(TDokumentiForm &form)
    {
        QStringList rows;
        // Reads the query rather than the grid, so the values are what the dialog holds, including
        // edits never written to the server.
        vtl::db::Query &query = form.SQLQuery2;
        for (int row = 0; row < query.recordCount(); ++row)
            rows.append(query.value(row, query.fieldIndex("name")).toString() + " " +
                        QString::number(query.value(row, query.fieldIndex("kol")).toDouble()));
        return rows;
    }

    QString storedQuantity(int num, int typ, int item)
    {
        // Reads from the server, to tell what was stored apart from what the dialog shows.
        return vtl::db::valueText(dialogsDatabase().connection().selectValue(
            "select quantity from vtl_sales_det where num=:N and typ=:T and id=:I", {{"N", num}, {"T", typ}, {"I", item}}));
    }
};

// What each module lists with an empty filter: every type of its header table, newest
// number first; receipts only above 0; the proforma tables in proforma mode only.
struct ListCase
{
    const char *label;
    TDokumentiForm::Setup setup;
    QStringList numbers;
    QStringList types;
    friend void PrintTo(const ListCase &c, std::ostream *os) { *os << c.label; }
};

class DocumentLists : public DokumentiForm, public ::testing::WithParamInterface<ListCase>
{};

TEST_P(DocumentLists, ShowEveryTypeOfTheModulesHeadersNewestFirst)
{
    const ListCase &list = GetParam();
    auto form = makeForm(list.setup);
    QStringList numbers, types;
    // Nothing is typed, so the lists read are those of an empty filter.
    dialogs.answer([&](QDialog &) {
        numbers = shownColumn(form->DBGrid1, 0);
        types = shownColumn(form->DBGrid1, 2);
    });
    form->choose();
    EXPECT_EQ(numbers, list.numbers);
    // Types are sorted before comparing, because this test does not fix the order among equal
    // numbers; numbers keep the order shown.
    types.sort();
    EXPECT_EQ(types, list.types);
}

// Receipt shows 4 and 3: of the stored receipt numbers -2, 0, 3 and 4, only those above 0 are
// listed. Sales shows number 2 twice, once for type 0 and once for type 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentLists,
    ::testing::Values(
        ListCase{"receipt", {.module = Module::Receipt}, {"4", "3"}, {"Warehouse receipt", "Warehouse receipt correction"}},
        ListCase{"receiptfix", {.module = Module::ReceiptFix, .tip = 1}, {"4", "3"},
                 {"Warehouse receipt", "Warehouse receipt correction"}},
        ListCase{"sales",
                 {.module = Module::Sales},
                 {"4", "3", "2", "2", "1"},
                 {"Invoice", "Invoice", "Invoice correction", "Sales receipt", "Wastage"}},
        ListCase{"salesfix", {.module = Module::SalesFix, .tip = 1}, {"4", "3", "2", "2", "1"},
                 {"Invoice", "Invoice", "Invoice correction", "Sales receipt", "Wastage"}},
        ListCase{"sales_proforma", {.module = Module::Sales, .tip = 2, .proforma = true}, {"8", "7"},
                 {"Proforma invoice", "Proforma invoice correction"}},
        ListCase{"salesfix_proforma", {.module = Module::SalesFix, .tip = 3, .proforma = true}, {"8", "7"},
                 {"Proforma invoice", "Proforma invoice correction"}},
        ListCase{"protocol", {.module = Module::Protocol}, {"2", "1"}, {"Protocol", "Protocol"}}),
    [](const auto &info) { return std::string(info.param.label); });

// One filter text matched as "contains" against the counterparty, the creator and the date;
// a document that matches twice shows once.
struct FilterCase
{
    const char *label;
    Module module;
    QString filter;
    QStringList numbers;
    bool proforma = false;
    friend void PrintTo(const FilterCase &c, std::ostream *os) { *os << c.label; }
};

class DocumentFilters : public DokumentiForm, public ::testing::WithParamInterface<FilterCase>
{};

TEST_P(DocumentFilters, MatchCounterpartyCreatorOrDate)
{
    const FilterCase &filter = GetParam();
    auto form = makeForm({.module = filter.module, .proforma = filter.proforma});
    QStringList numbers;
    dialogs.answer([&](QDialog &) {
        // No click comes first, so the typing relies on the filter having focus when the dialog
        // shows.
        gui::type(filter.filter);
        numbers = shownColumn(form->DBGrid1, 0);
    });
    form->choose();
    EXPECT_EQ(numbers, filter.numbers);
}

// In twice, receipt 4 matches "a" through both Alpha Trading and Maria, yet it is listed once. In
// creator, maria made sales 3 and 1.
INSTANTIATE_TEST_SUITE_P(Cases, DocumentFilters,
                         ::testing::Values(FilterCase{"month", Module::Sales, "2020-05", {"1"}},
                                           FilterCase{"receipt_month", Module::Receipt, "2020-05", {"3"}},
                                           FilterCase{"creator", Module::Sales, "maria", {"3", "1"}},
                                           FilterCase{"counterparty", Module::Protocol, "alpha", {"1"}},
                                           FilterCase{"quote", Module::Protocol, "o'b", {"2"}},
                                           FilterCase{"nothing", Module::Receipt, "no such text", {}},
                                           FilterCase{"digit_in_dates", Module::Sales, "1", {"4", "3", "2"}},
                                           FilterCase{"twice", Module::Receipt, "a", {"4", "3"}},
                                           FilterCase{"proforma_creator", Module::Sales, "maria", {"8"}, true}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(DokumentiForm, TheFilterStaysAndCloseAfterChangingItChoosesNothing)
{
    auto form = makeForm({.module = Module::Sales});
    dialogs.answer([&](QDialog &) {
        gui::type("Gamma");
        // Gamma leaves a single row, sales 1, and double-clicking it chooses that document.
        gui::doubleClickCell(form->DBGrid1, 0, 1);
    });
    ASSERT_TRUE(form->choose());
    EXPECT_EQ(form->nomer(), "1");

    QStringList listedAtShow;
    dialogs.answer([&](QDialog &) {
        // Tag starts at 0 on this showing, even though the previous one was accepted.
        EXPECT_EQ(form->Tag, 0);
        listedAtShow = shownColumn(form->DBGrid1, 0);
        // End puts the cursor after Gamma, so the x is appended and Gammax matches nothing.
        gui::press(Qt::Key_End);
        gui::type("x");
        EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0);
        // ToolButton8 closes without a choice.
        gui::click(form->ToolButton8);
    });
    EXPECT_FALSE(form->choose());
    EXPECT_EQ(form->Tag, 0);
    // The kept filter already applies when the dialog shows, so only number 1 is listed.
    EXPECT_EQ(listedAtShow, QStringList{"1"});
    EXPECT_EQ(form->filter1->text(), "Gammax");
}

TEST_F(DokumentiForm, EnterChoosesTheCurrentDocumentAndEscChoosesNothing)
{
    auto form = makeForm({.module = Module::Receipt});
    dialogs.answer([&](QDialog &) {
        // The receipt list, newest first, holds 4 and 3, so row 1 is number 3.
        gui::clickCell(form->DBGrid1, 1, 1);
        gui::press(Qt::Key_Return);
    });
    ASSERT_TRUE(form->choose());
    EXPECT_EQ(form->nomer(), "3");

    dialogs.answer([&](QDialog &) { gui::press(Qt::Key_Escape); });
    EXPECT_FALSE(form->choose());
}

TEST_F(DokumentiForm, HelpOpensTheSearchPage)
{
    auto form = makeForm({.module = Module::Protocol, .lang = "bg"});
    // ToolButton2 opens help; the page follows the language given in the setup.
    dialogs.answer([&](QDialog &) { gui::click(form->ToolButton2); });
    form->choose();
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl("http://www.vantorel.example/help/bg/search.html")});
}

TEST_F(DokumentiForm, OnlySalesHasALinesPanel)
{
    for (Module module : {Module::Receipt, Module::ReceiptFix, Module::SalesFix, Module::Protocol})
        EXPECT_EQ(makeForm({.module = module})->DBGrid2, nullptr);
    // Only the sales module builds DBGrid2.
    EXPECT_NE(makeForm({.module = Module::Sales})->DBGrid2, nullptr);
}

// The panel shows the lines of the current row's number under the module's own type,
// whatever the type of the row.
struct LinesCase
{
    const char *label;
    TDokumentiForm::Setup setup;
    QString nomer;
    QString type;
    QStringList lines;
    friend void PrintTo(const LinesCase &c, std::ostream *os) { *os << c.label; }
};

class SalesLines : public DokumentiForm, public ::testing::WithParamInterface<LinesCase>
{};

TEST_P(SalesLines, FollowTheCurrentDocumentUnderTheModulesType)
{
    const LinesCase &lines = GetParam();
    auto form = makeForm(lines.setup);
    QStringList shown;
    dialogs.answer([&](QDialog &) {
        gui::clickCell(form->DBGrid1, rowOf(*form, lines.nomer, lines.type), 1);
        shown = DokumentiForm::lines(*form);
    });
    form->choose();
    EXPECT_EQ(shown, lines.lines);
}

// In sales_receipt the module type is 4, so number 2 shows the Washer line of document 2/4 even
// from its Invoice row. In no_such_document, number 3 has no lines under type 0, so the panel is
// empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SalesLines,
    ::testing::Values(LinesCase{"invoice", {.module = Module::Sales}, "2", "Invoice", {"Nut 3", "Bolt 2"}},
                      LinesCase{"row_of_another_type", {.module = Module::Sales}, "2", "Sales receipt",
                                {"Nut 3", "Bolt 2"}},
                      LinesCase{"sales_receipt", {.module = Module::Sales, .tip = 4}, "2", "Invoice", {"Washer 5"}},
                      LinesCase{"no_such_document", {.module = Module::Sales}, "3", "Invoice correction", {}},
                      LinesCase{"proforma", {.module = Module::Sales, .tip = 2, .proforma = true}, "7",
                                "Proforma invoice", {"Bolt 9"}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DokumentiForm, ALinesPanelOfAnEmptyListIsEmpty)
{
    auto form = makeForm({.module = Module::Sales});
    QStringList before, after;
    dialogs.answer([&](QDialog &) {
        // Gamma leaves sales 1, whose single line is Washer 1. The added x empties the list, and
        // the panel must empty with it.
        gui::type("Gamma");
        before = lines(*form);
        gui::type("x");
        after = lines(*form);
    });
    form->choose();
    EXPECT_EQ(before, QStringList{"Washer 1"});
    EXPECT_EQ(after, QStringList{});
}

TEST_F(DokumentiForm, ChangedLinesStayInTheDialogUntilAnotherDocumentIsCurrent)
{
    auto form = makeForm({.module = Module::Sales});
    QStringList edited, afterMove;
    dialogs.answer([&](QDialog &) {
        gui::clickCell(form->DBGrid1, rowOf(*form, "2", "Invoice"), 1);
        // Row 0 of the lines is Nut, and its quantity becomes 7 in the dialog only.
        gui::clickCell(form->DBGrid2, 0, 1);
        gui::type("7");
        gui::press(Qt::Key_Return);
        edited = lines(*form);
        // Moving away and back reads the lines again, so the unsaved 7 is gone.
        gui::clickCell(form->DBGrid1, rowOf(*form, "1", "Invoice"), 1);
        gui::clickCell(form->DBGrid1, rowOf(*form, "2", "Invoice"), 1);
        afterMove = lines(*form);

        // Select while the new quantity is still in the cell editor.
        gui::clickCell(form->DBGrid2, 1, 1);
        gui::type("8");
        // ToolButton7 chooses. The 8 still in Bolt's editor is committed to the dialog's lines
        // first, as the check of lines after choose shows.
        gui::click(form->ToolButton7);
    });
    ASSERT_TRUE(form->choose());
    EXPECT_EQ(edited, (QStringList{"Nut 7", "Bolt 2"}));
    EXPECT_EQ(afterMove, (QStringList{"Nut 3", "Bolt 2"}));
    EXPECT_EQ(form->nomer(), "2");
    EXPECT_EQ(lines(*form), (QStringList{"Nut 3", "Bolt 8"}));
    // Neither edit reached the server: the stored quantities are still the original ones.
    EXPECT_EQ(storedQuantity(2, 0, 2), "3.000");
    EXPECT_EQ(storedQuantity(2, 0, 1), "2.000");
}

TEST_F(DokumentiForm, ARowTheLinesGridAppendsIsNoLineToCopy)
{
    auto form = makeForm({.module = Module::Sales});
    dialogs.answer([&](QDialog &) {
        gui::clickCell(form->DBGrid1, rowOf(*form, "2", "Invoice"), 1);
        gui::clickCell(form->DBGrid2, 1, 1);
        // Down from the last line appends a new row to the grid, and the 4 goes into it.
        gui::press(Qt::Key_Down);
        gui::type("4");
        gui::press(Qt::Key_Return);
        gui::click(form->ToolButton7);
    });
    ASSERT_TRUE(form->choose());
    // The appended row is not among the lines the dialog keeps.
    EXPECT_EQ(lines(*form), (QStringList{"Nut 3", "Bolt 2"}));
}

} // namespace

namespace {

// A sales list of 250 documents, numbered 1 to 250: more than two pages of the dialog.
vtl::test::TestDatabase &longListDatabase()
{
    // seq_1_to_250 is a MariaDB sequence table, so each seq becomes a document number, with the
    // date rising by one day per number.
    static vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Schema);
    static const bool filled = [] {
        vtl::db::Connection &db = database.connection();
        db.exec("insert into vtl_users (id, name) values (1, 'Ivan Petrov')");
        db.exec("insert into vtl_cp (id, name) values (1, 'Alpha Trading')");
        db.exec("insert into vtl_sales_mast (num, typ, id_cp, dat, usr) "
                "select seq, 0, 1, '2020-01-01' + interval seq day, 1 from seq_1_to_250");
        return true;
    }();
    (void)filled;
    return database;
}

class LongDocumentList : public gui::GuiTest
{
protected:
    // A member, so each test gets a fresh form over the same shared database.
    TDokumentiForm form{longListDatabase().connection(), {.module = Module::Sales}};
};

TEST_F(LongDocumentList, CtrlEndShowsTheOldestDocumentLastAndEnterChoosesIt)
{
    QString lastShown;
    int read = 0;
    dialogs.answer([&](QDialog &) {
        gui::focus(form.DBGrid1);
        gui::press(Qt::Key_End, Qt::ControlModifier);
        lastShown = gui::shownRows(form.DBGrid1, 0).last();
        // recordCount is the number of rows read so far, not the length of the list.
        read = form.SQLQuery1.recordCount();
        gui::press(Qt::Key_Return);
    });
    ASSERT_TRUE(form.choose());
    EXPECT_EQ(lastShown, "1");
    EXPECT_EQ(read, 2 * vtl::widgets::pageRows) << "the first page and the last, not the rows between";
    EXPECT_EQ(form.nomer(), "1");
}

TEST_F(LongDocumentList, ScrollingUpFromTheEndShowsEveryDocumentOnceNewestFirst)
{
    QList<QStringList> shown;
    dialogs.answer([&](QDialog &) {
        gui::focus(form.DBGrid1);
        gui::press(Qt::Key_End, Qt::ControlModifier);
        shown = gui::scrollUpToTheTop(form.DBGrid1, gui::ScrollUp::Wheel, 0);
        gui::press(Qt::Key_Escape);
    });
    form.choose();
    QSet<int> seen;
    for (const QStringList &rows : shown) {
        // Within one screen the numbers fall by one per row; a screen starting at 57 must show 56
        // next.
        for (qsizetype i = 1; i < rows.size(); ++i)
            ASSERT_EQ(rows[i].toInt(), rows[0].toInt() - i) << rows.join(u' ').toStdString();
        for (const QString &number : rows)
            seen.insert(number.toInt());
    }
    // All 250 numbers were seen, so scrolling skipped no document.
    EXPECT_EQ(seen.size(), 250);
    // The last screen, at the top, begins with the newest number, 250.
    EXPECT_EQ(shown.last().first(), "250");
}

// A text that few documents hold is read through the headers it finds, from either end: Ctrl+End
// reads the route's last page alone, and scrolling up from there shows every document it found once.
TEST_F(LongDocumentList, AfterATypedTextCtrlEndAndScrollingUpFollowTheRouteItChose)
{
    QString lastShown;
    int read = 0;
    QString backward;
    QList<QStringList> shown;
    dialogs.answer([&](QDialog &) {
        // Every document matches Alpha through the counterparty Alpha Trading.
        gui::type("Alpha");
        gui::focus(form.DBGrid1);
        gui::press(Qt::Key_End, Qt::ControlModifier);
        lastShown = gui::shownRows(form.DBGrid1, 0).last();
        read = form.SQLQuery1.recordCount();
        // The backward statement shows which route the dialog took to read from the end.
        backward = form.SQLQuery1.keyedSql().backward;
        shown = gui::scrollUpToTheTop(form.DBGrid1, gui::ScrollUp::Wheel, 0);
        gui::press(Qt::Key_Escape);
    });
    form.choose();
    EXPECT_EQ(backward, vtl::documentsStatement(Module::Sales, vtl::DocumentsRoute::Found).backward);
    EXPECT_EQ(lastShown, "1");
    EXPECT_EQ(read, 2 * vtl::widgets::pageRows) << "the first page and the last, not the rows between";
    QSet<int> seen;
    for (const QStringList &rows : shown)
        for (const QString &number : rows)
            seen.insert(number.toInt());
    EXPECT_EQ(seen.size(), 250);
    EXPECT_EQ(shown.last().first(), "250");
}

} // namespace
