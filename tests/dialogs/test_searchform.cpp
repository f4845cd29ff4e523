/*
 * Drives the search dialog through its GUI against the shared dialogs database. pick() takes a
 * caller's select with :KOD and :NAME placeholders and shows the dialog, while a handler queued
 * with dialogs.answer types and clicks. pick() then reports whether a row was chosen, kod() and
 * name() give that row, and Tag is 1 only for a choice. The parameterised cases cover how the two
 * filters combine, the select forms real callers use and every way of closing. The last test pages
 * a keyed select of 250 rows.
 */
#include "common/dialogs/tsearchform.h"
#include "common/widgets/dbgrid.h"
#include "tests/dialogs/dialogsdatabase.h"
#include "tests/support/gui.h"
#include "tests/support/guitest.h"

#include <QApplication>
#include <QTest>

using vtl::TSearchForm;
using Variant = vtl::TSearchForm::Variant;
namespace gui = vtl::test;

namespace {

// Counterparties whose ids show the "contains" match: the id filter 1 keeps 1, 10, 21, 100.
const char *const counterparties =
    "select id as kod, name as name from vtl_cp where id>0 and id like :KOD and name like :NAME order by id";

QStringList shownColumn(QTableView *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts.append(grid->model()->index(row, column).data().toString());
    return texts;
}

class SearchForm : public gui::GuiTest
{
protected:
    void SetUp() override { dialogsDatabase(); }

    std::unique_ptr<TSearchForm> makeForm(Variant variant = Variant::Documents, const QString &lang = "en")
    {
        return std::make_unique<TSearchForm>(dialogsDatabase().connection(), variant, lang);
    }
};

TEST_F(SearchForm, EnterInAFilterAcceptsTheFirstRowOfTheNewListWithoutGoingToTheGrid)
{
    auto form = makeForm();
    dialogs.answer([&](QDialog &) {
        // Rows ordered by id are 1, 5, 7, 10, 21 and 100, so row 4 is 21.
        gui::clickCell(form->DBGrid1, 4, 1);
        ASSERT_EQ(form->kod(), "21");
        gui::typeInto(form->name_ed, "Delta");
        // Return in the filter accepts the first row of the filtered list, so the earlier grid
        // position on 21 is not what gets chosen.
        gui::press(Qt::Key_Return);
    });
    ASSERT_TRUE(form->pick(counterparties));
    EXPECT_EQ(form->kod(), "100");
    EXPECT_EQ(form->name(), "Delta Alpha");
}

TEST_F(SearchForm, ShowingsKeepTheFiltersAndStartWithTagZero)
{
    auto form = makeForm();
    dialogs.answer([&](QDialog &) {
        // Id filter 2 leaves only 21.
        gui::typeInto(form->kod_ed, "2");
        gui::press(Qt::Key_Return);
    });
    ASSERT_TRUE(form->pick(counterparties));
    EXPECT_EQ(form->kod(), "21");

    QStringList listedAtShow;
    dialogs.answer([&](QDialog &) {
        EXPECT_EQ(form->kod_ed->text(), "2");
        EXPECT_EQ(form->Tag, 0);
        listedAtShow = shownColumn(form->DBGrid1, 0);
        gui::press(Qt::Key_Escape);
    });
    EXPECT_FALSE(form->pick(counterparties));
    EXPECT_EQ(form->Tag, 0);
    EXPECT_EQ(listedAtShow, QStringList{"21"});
}

TEST_F(SearchForm, ACallersPresetNameFilterAppliesAtShowAndRunsNothingBefore)
{
    auto form = makeForm();
    // Nothing has been selected yet: a query run now would fail on the empty statement.
    form->name_ed->setText("Beta");
    // No message means no query ran and failed.
    EXPECT_TRUE(messages.messages.isEmpty());

    QStringList listed;
    dialogs.answer([&](QDialog &) {
        listed = shownColumn(form->DBGrid1, 1);
        // With a preset name filter, focus starts in the name field.
        EXPECT_EQ(QApplication::focusWidget(), form->name_ed);
    });
    form->pick(counterparties);
    EXPECT_EQ(listed, QStringList{"Beta"});
}

TEST_F(SearchForm, AcceptingAnEmptyListReportsAChoiceWithEmptyTexts)
{
    auto form = makeForm();
    dialogs.answer([&](QDialog &) {
        gui::typeInto(form->name_ed, "no such name");
        ASSERT_EQ(form->DBGrid1->model()->rowCount(), 0);
        // ToolButton1 accepts even when no row is listed.
        gui::click(form->ToolButton1);
    });
    EXPECT_TRUE(form->pick(counterparties));
    EXPECT_EQ(form->Tag, 1);
    EXPECT_EQ(form->kod(), "");
    EXPECT_EQ(form->name(), "");
}

TEST_F(SearchForm, ArrowsInAFilterMoveToTheGridWithoutMovingTheRow)
{
    auto form = makeForm(Variant::Payments);
    dialogs.answer([&](QDialog &) {
        // In the Payments variant, the first Down only moves focus into the grid and leaves the
        // current row on id 1; the second Down moves it to 5.
        gui::press(Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
        EXPECT_EQ(form->kod(), "1");
        gui::press(Qt::Key_Down);
        gui::press(Qt::Key_Return);
    });
    ASSERT_TRUE(form->pick(counterparties));
    EXPECT_EQ(form->kod(), "5");
}

TEST_F(SearchForm, ExpensesSendsOtherKeysReleasedInTheGridBackToTheNameFilter)
{
    auto form = makeForm(Variant::Expenses);
    dialogs.answer([&](QDialog &) {
        gui::typeInto(form->name_ed, "a");
        form->name_ed->setCursorPosition(0);
        gui::clickCell(form->DBGrid1, 1, 1);
        // PageDown and Up are navigation keys, so focus stays in the grid.
        gui::press(Qt::Key_PageDown);
        gui::press(Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
        // Expenses sends any other key back to the name filter, with the cursor at its end, and
        // the key itself is not typed.
        gui::press(Qt::Key_X);
        EXPECT_EQ(QApplication::focusWidget(), form->name_ed);
        EXPECT_EQ(form->name_ed->cursorPosition(), 1);
        EXPECT_EQ(form->name_ed->text(), "a");
    });
    form->pick(counterparties);

    auto documents = makeForm(Variant::Documents);
    dialogs.answer([&](QDialog &) {
        gui::clickCell(documents->DBGrid1, 1, 1);
        // The Documents variant keeps such a key in the grid.
        gui::press(Qt::Key_X);
        EXPECT_EQ(QApplication::focusWidget(), documents->DBGrid1);
    });
    documents->pick(counterparties);
}

TEST_F(SearchForm, AnErrorOfTheCallersSelectShowsTheServersMessage)
{
    auto form = makeForm();
    dialogs.answer([&](QDialog &) {
        // The failing select is reported once, when the dialog shows.
        ASSERT_EQ(messages.errors().size(), 1);
        EXPECT_TRUE(messages.errors().first().contains("Unknown column 'nosuch'")) << messages.errors().first().toStdString();
        gui::typeInto(form->kod_ed, "1");
        // Each query run again after a filter change reports the error again.
        EXPECT_EQ(messages.errors().size(), 2);
        gui::press(Qt::Key_Escape);
    });
    EXPECT_FALSE(form->pick("select id as kod, nosuch as name from vtl_cp having kod like :KOD and name like :NAME"));
}

TEST_F(SearchForm, HelpOpensTheSearchPageOfTheConfiguredLanguage)
{
    auto form = makeForm(Variant::Listdesk, "bg");
    dialogs.answer([&](QDialog &) { gui::click(form->ToolButton2); });
    form->pick(counterparties);
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl("http://www.vantorel.example/help/bg/search.html")});
}

// The filters are wrapped in "%" and both always apply; a caller's row without a text
// is never listed, even with both filters empty.
struct FilterCase
{
    const char *label;
    QString kod;
    QString name;
    QStringList listed;
    friend void PrintTo(const FilterCase &c, std::ostream *os) { *os << c.label; }
};

class SearchFilters : public SearchForm, public ::testing::WithParamInterface<FilterCase>
{};

TEST_P(SearchFilters, ListTheRowsBothFiltersContain)
{
    const FilterCase &filter = GetParam();
    auto form = makeForm();
    QStringList listed;
    dialogs.answer([&](QDialog &) {
        gui::typeInto(form->kod_ed, filter.kod);
        gui::typeInto(form->name_ed, filter.name);
        listed = shownColumn(form->DBGrid1, 0);
    });
    // nullif turns Omega's name into NULL, so id 5 has no text and never matches name like :NAME.
    form->pick("select id as kod, nullif(name, 'Omega') as name from vtl_cp where id>0"
               " having kod like :KOD and name like :NAME order by id");
    EXPECT_EQ(listed, filter.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchFilters,
    ::testing::Values(FilterCase{"empty", "", "", {"1", "7", "10", "21", "100"}},
                      FilterCase{"id_contains", "1", "", {"1", "10", "21", "100"}},
                      FilterCase{"name_contains_any_case", "", "alpha", {"1", "100"}},
                      FilterCase{"both", "0", "a", {"10", "100"}},
                      FilterCase{"null_text_never", "5", "", {}},
                      FilterCase{"quote_is_text", "", "O'B", {"7"}}),
    [](const auto &info) { return std::string(info.param.label); });

// The statements the callers put into the dialog: HAVING on the aliases or WHERE on
// the columns, with or without "as name".
struct CallerCase
{
    const char *label;
    Variant variant;
    const char *select;
    QString name;
    QString kod;
    QString text;
    friend void PrintTo(const CallerCase &c, std::ostream *os) { *os << c.label; }
};

class SearchCallers : public SearchForm, public ::testing::WithParamInterface<CallerCase>
{};

TEST_P(SearchCallers, PickTheRowTheUserNarrowedTo)
{
    const CallerCase &caller = GetParam();
    auto form = makeForm(caller.variant);
    // Cleared so the typed text alone narrows the list; the typing relies on the name filter
    // having focus when the dialog shows.
    form->name_ed->clear();
    dialogs.answer([&](QDialog &) {
        gui::type(caller.name);
        // Key_Enter, the keypad key, accepts just like Return.
        gui::press(Qt::Key_Enter);
    });
    ASSERT_TRUE(form->pick(caller.select));
    EXPECT_EQ(form->kod(), caller.kod);
    EXPECT_EQ(form->name(), caller.text);
}

// protocol_payment_type applies HAVING to the column id rather than the alias, and expenses_item
// selects name without "as name".
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchCallers,
    ::testing::Values(
        CallerCase{"document_payment_type", Variant::Documents,
                   "select id as kod,name as name from vtl_type_pay having kod like :KOD and name like :NAME", "card",
                   "2", "Card"},
        CallerCase{"protocol_payment_type", Variant::Documents,
                   "select id as kod,name as name from vtl_type_pay having id like :KOD and name like :NAME", "transfer",
                   "1", "Bank transfer"},
        CallerCase{"payments_counterparty", Variant::Payments,
                   "select id as kod,name as name from vtl_cp where id>0 and id like :KOD and name like :NAME", "gam",
                   "21", "Gamma"},
        CallerCase{"expenses_item", Variant::Expenses,
                   "select id as kod,name from vtl_exp where id like :KOD and name like :NAME", "rent", "3",
                   "Office rent"},
        CallerCase{"listdesk_lookup", Variant::Listdesk,
                   "select id as kod, name as name from vtl_measures where id like :KOD and name like :NAME", "kg",
                   "1", "kg"}),
    [](const auto &info) { return std::string(info.param.label); });

// Every way the dialog closes, each after a showing that was accepted: only a choice
// gives Tag 1.
struct CloseCase
{
    const char *label;
    std::function<void(TSearchForm &)> close;
    int tag;
    QString kod;
    friend void PrintTo(const CloseCase &c, std::ostream *os) { *os << c.label; }
};

class SearchClosing : public SearchForm, public ::testing::WithParamInterface<CloseCase>
{};

TEST_P(SearchClosing, SetsTagByTheWayTheDialogCloses)
{
    const CloseCase &way = GetParam();
    auto form = makeForm();
    // The first showing is accepted, so a Tag of 0 in the cases below must come from the close
    // itself.
    dialogs.answer([](QDialog &) { gui::press(Qt::Key_Return); });
    ASSERT_TRUE(form->pick(counterparties));

    dialogs.answer([&](QDialog &) { way.close(*form); });
    form->pick(counterparties);
    EXPECT_EQ(form->Tag, way.tag);
    // A chosen row exists only when the close was a choice.
    if (way.tag == 1) {
        EXPECT_EQ(form->kod(), way.kod);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchClosing,
    ::testing::Values(
        CloseCase{"select_button", [](TSearchForm &f) { gui::clickCell(f.DBGrid1, 2, 0), gui::click(f.ToolButton1); }, 1,
                  "7"},
        CloseCase{"double_click", [](TSearchForm &f) { gui::doubleClickCell(f.DBGrid1, 3, 1); }, 1, "10"},
        CloseCase{"enter_in_grid", [](TSearchForm &f) { gui::clickCell(f.DBGrid1, 4, 1), gui::press(Qt::Key_Return); },
                  1, "21"},
        CloseCase{"close_button", [](TSearchForm &f) { gui::click(f.ToolButton3); }, 0, ""},
        CloseCase{"esc_at_once", [](TSearchForm &) { gui::press(Qt::Key_Escape); }, 0, ""},
        CloseCase{"esc_in_grid", [](TSearchForm &f) { gui::clickCell(f.DBGrid1, 1, 0), gui::press(Qt::Key_Escape); },
                  0, ""},
        CloseCase{"window_closed", [](TSearchForm &f) { f.close(); }, 0, ""}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace

namespace {

// A list of 250 rows read along its key.
const vtl::db::KeyedSelect longList = vtl::db::keyedSelect(
    "select seq as kod, concat('Row ', seq) as name from seq_1_to_250 where {keys} having kod like :KOD and name like :NAME",
    {{"seq", "kod"}});

TEST_F(SearchForm, AListWithKeysShowsItsFirstPageAndReadsTheRestAsTheUserGoesThere)
{
    auto form = makeForm();
    form->name_ed->clear();
    form->kod_ed->clear();
    int shownAtOpen = 0, afterFilter = 0;
    dialogs.answer([&](QDialog &) {
        // recordCount is the number of rows read so far.
        shownAtOpen = form->SQLQuery1.recordCount();
        // 43 of the ids from 1 to 250 hold a 7: 19 below 100, 19 from 100 to 199, and 207, 217,
        // 227, 237 and 247.
        gui::typeInto(form->kod_ed, "7");
        afterFilter = form->SQLQuery1.recordCount();
        // Clearing the filter brings back the full list before the jump to its end.
        form->kod_ed->clear();
        form->DBGrid1->setFocus();
        QTest::keyClick(form->DBGrid1, Qt::Key_End, Qt::ControlModifier);
        gui::press(Qt::Key_Return);
    });
    ASSERT_TRUE(form->pick(longList));
    EXPECT_EQ(shownAtOpen, vtl::widgets::pageRows);
    EXPECT_EQ(afterFilter, 43) << "the ids holding a 7 fit in one page";
    EXPECT_EQ(form->SQLQuery1.recordCount(), 2 * vtl::widgets::pageRows) << "Ctrl+End reads the last page alone";
    // Ctrl+End moved to the last row, 250, and Return picked it.
    EXPECT_EQ(form->kod(), "250");
    EXPECT_EQ(form->name(), "Row 250");
}

} // namespace
