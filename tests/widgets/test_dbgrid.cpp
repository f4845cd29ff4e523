/*
 * Exercises the data-aware grid against a live table through the GridWindow fixture. Clicks and
 * keystrokes open and leave cell editors, and each test then checks several things: the
 * editingDone records in done, the query's cursor, state and pending count, what the grid shows
 * and what the table stores. A parameterised suite checks that every way of leaving an editor
 * saves the edited row before the cursor moves. Further tests cover cancelling, appended rows,
 * column formats, refusals and signals. KeyedGrid sets up a 200-row keyed query read 20 rows a
 * page, to check that scrolling and cursor steps fill the gap between the pages read from each
 * end.
 */
#include "gridfixture.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <ostream>

namespace {

using vtl::db::Query;
using vtl::test::press;
using vtl::test::type;

// Ways of leaving a cell editor, and the row the cursor stands on afterwards.
struct LeaveCase
{
    // Becomes the test-name suffix through the generator in INSTANTIATE_TEST_SUITE_P, so gtest
    // needs it to hold only letters, digits and underscores.
    const char *name;
    // Ends the editing; it receives the fixture as GridWindow so that a case can reach helpers
    // which only the derived GridEditingDone exposes.
    std::function<void(GridWindow &)> leave;
    // Expected recNo and grid row afterwards: Enter, Tab and a focus change stay on row 1, the
    // arrows move one row, and a click goes to the clicked row.
    int rowAfter;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const LeaveCase &c, std::ostream *out)
{
    *out << c.name;
}


// The LeaveCase lambdas downcast their GridWindow& to this class, which holds because every
// instance of the suite is a GridEditingDone.
class GridEditingDone : public GridWindow, public ::testing::WithParamInterface<LeaveCase>
{
public:
    void clickCell(int row, int column) { vtl::test::clickCell(grid, row, column); }
    // Gives a case the fixture's other line edit, so that it can move the focus out of the grid.
    QLineEdit *otherEdit() const { return other; }
};

TEST_P(GridEditingDone, LeavingTheEditorSavesTheEditedRowBeforeTheCursorMoves)
{
    // Row 1 holds pkey 2, so the save is checked under that key below.
    vtl::test::clickCell(grid, 1, nameColumn);
    ASSERT_EQ(query.recNo(), 1);
    type("Hex nut");
    ASSERT_TRUE(grid->isEditing());
    // This is the only step that differs between the cases.
    GetParam().leave(*this);

    // Exactly one editingDone fires, and its row is the edited row 1 even when the cursor ends
    // elsewhere, so the save ran before the move.
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].row, 1) << "the handler must see the row that was edited";
    EXPECT_EQ(done[0].pkey, QVariant(qlonglong(2)));
    EXPECT_EQ(stored("select name from grid_lines where pkey=2"), QVariant("Hex nut"));
    // Nothing is left cached in the query: the edit reached the table and was not only posted.
    EXPECT_EQ(query.pendingCount(), 0);
    EXPECT_EQ(query.recNo(), GetParam().rowAfter);
    EXPECT_EQ(grid->currentIndex().row(), GetParam().rowAfter);
    EXPECT_EQ(shown(1, nameColumn), "Hex nut");
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The last argument turns each case's name into the test name, e.g.
// Widgets/GridEditingDone.LeavingTheEditorSavesTheEditedRowBeforeTheCursorMoves/ArrowDown.
INSTANTIATE_TEST_SUITE_P(
    Widgets, GridEditingDone,
    ::testing::Values(LeaveCase{"Enter", [](GridWindow &) { press(Qt::Key_Return); }, 1},
                      LeaveCase{"Tab", [](GridWindow &) { press(Qt::Key_Tab); }, 1},
                      LeaveCase{"ArrowDown", [](GridWindow &) { press(Qt::Key_Down); }, 2},
                      LeaveCase{"ArrowUp", [](GridWindow &) { press(Qt::Key_Up); }, 0},
                      LeaveCase{"ClickOnAnotherRow",
                                [](GridWindow &w) { static_cast<GridEditingDone &>(w).clickCell(3, 2); }, 3},
                      LeaveCase{"FocusToAnotherControl",
                                [](GridWindow &w) {
                                    // Focus leaves the grid for another control, and the cursor
                                    // stays on row 1.
                                    vtl::test::focus(static_cast<GridEditingDone &>(w).otherEdit());
                                },
                                1}),
    [](const auto &info) { return std::string(info.param.name); });

using Grid = GridWindow;

// Escape restores the shown value and returns the query to Browse without any editingDone. The
// arrow-down that follows would save a leftover edit, so the unchanged Bolt in the table proves
// that none remained.
TEST_F(Grid, EscapeInTheEditorTakesTheTypingBack)
{
    vtl::test::clickCell(grid, 0, nameColumn);
    type("Bolt M8");
    press(Qt::Key_Escape);
    EXPECT_TRUE(done.isEmpty());
    EXPECT_EQ(shown(0, nameColumn), "Bolt");
    EXPECT_EQ(query.state(), Query::State::Browse);
    press(Qt::Key_Down);
    EXPECT_EQ(stored("select name from grid_lines where pkey=1"), QVariant("Bolt"));
}

// A second top-level window taking activation must not end the editing; only the Return pressed
// after the grid window is shown again saves it.
TEST_F(Grid, AWindowOnTopLeavesTheEditorOpen)
{
    vtl::test::clickCell(grid, 2, nameColumn);
    type("Spring");
    {
        // Scoped so that box is destroyed before the grid window is shown again.
        QWidget box;
        vtl::test::showWindow(box);
        EXPECT_TRUE(grid->isEditing());
    }
    vtl::test::showWindow(window);
    EXPECT_TRUE(done.isEmpty());
    press(Qt::Key_Return);
    EXPECT_EQ(done.size(), 1);
    EXPECT_EQ(stored("select name from grid_lines where pkey=3"), QVariant("Spring"));
}

// Row 4 is the last of five rows. Arrow-down past it puts the query in Insert with an empty sixth
// row, and a second arrow-down adds nothing. Arrow-up then drops the untouched row, leaving five
// rows in Browse on row 4 with no editingDone.
TEST_F(Grid, ArrowDownPastTheLastRowAppendsARowThatIsDroppedWhenLeftUntouched)
{
    vtl::test::clickCell(grid, 4, nameColumn);
    press(Qt::Key_Down);
    EXPECT_EQ(rows(), 6);
    EXPECT_EQ(query.state(), Query::State::Insert);
    EXPECT_EQ(grid->currentIndex().row(), 5);
    EXPECT_EQ(shown(5, nameColumn), "");
    press(Qt::Key_Down);
    EXPECT_EQ(rows(), 6) << "an untouched appended row gets no second one";

    press(Qt::Key_Up);
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(query.state(), Query::State::Browse);
    EXPECT_EQ(query.recNo(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_TRUE(done.isEmpty());
}

// Typing into an appended row does fire editingDone, with row 5 and a null pkey because the row
// has no key yet. Afterwards the grid and the table both still hold five rows.
TEST_F(Grid, AnAppendedRowThatWasTypedIntoIsDiscardedOnEditingDone)
{
    vtl::test::clickCell(grid, 4, nameColumn);
    press(Qt::Key_Down);
    type("Anchor");
    press(Qt::Key_Up); // arrow out of the new row's editor

    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].row, 5);
    EXPECT_TRUE(done[0].pkey.isNull());
    EXPECT_EQ(rows(), 5);
    // Wherever the cursor lands once the row is dropped, the query and the grid agree on it.
    EXPECT_EQ(query.recNo(), grid->currentIndex().row());
    EXPECT_EQ(stored("select count(*) from grid_lines"), QVariant(qlonglong(5)));
    EXPECT_TRUE(messages.messages.isEmpty());

    // Repeated with Return, which drops the typed-into row the same way; done grows to 2.
    vtl::test::clickCell(grid, 4, nameColumn);
    press(Qt::Key_Down);
    type("Hook");
    press(Qt::Key_Return);
    EXPECT_EQ(done.size(), 2);
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(stored("select count(*) from grid_lines"), QVariant(qlonglong(5)));
}

// Moves made by the query (moveTo, locate, refresh, close and open) and by the grid (a click) must
// each be followed by the other side.
TEST_F(Grid, CursorOfTheQueryAndCurrentRowOfTheGridFollowEachOther)
{
    query.moveTo(3);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    vtl::test::clickCell(grid, 1, qtyColumn);
    EXPECT_EQ(query.recNo(), 1);
    EXPECT_EQ(grid->selectedColumn(), qtyColumn);
    // The row whose name is Пружина is row 4, as the column test shows. The selected column stays
    // on qty.
    ASSERT_TRUE(query.locate("name", "Пружина"));
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(grid->selectedColumn(), qtyColumn) << "the column stays when the row follows the query";

    query.refresh("pkey");
    EXPECT_EQ(grid->currentIndex().row(), 4);
    // With whole-row selection, a move by the query selects the row and does not only set the
    // current index.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    query.moveTo(2);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(2, {}));
    // Closing the query empties the grid; reopening shows the five rows again with the cursor back
    // on the first.
    query.close();
    EXPECT_EQ(rows(), 0);
    query.open();
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

// A move made by code discards the open editor's text without editingDone, so row 0 still shows
// its stored Bolt.
TEST_F(Grid, WindowMovingTheCursorDropsWhatAnOpenEditorHolds)
{
    vtl::test::clickCell(grid, 0, nameColumn);
    type("Typed");
    query.moveTo(2);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_TRUE(done.isEmpty());
    EXPECT_EQ(shown(0, nameColumn), "Bolt");
    EXPECT_EQ(shown(2, nameColumn), "Washer");
}

// Column 0 is hidden. Price (column 3) uses a grouped two-decimal format and qty a three-decimal
// one, and row 2's date in column 5 shows empty. Price is tinted, right-aligned and editable;
// column 5 is none of these.
TEST_F(Grid, ColumnsShowTheirFieldsThroughTheirFormatsTintsAndFlags)
{
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->columnWidth(nameColumn), 160);
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), "Price");
    EXPECT_EQ(shown(0, qtyColumn), "2.000");
    EXPECT_EQ(shown(1, qtyColumn), "0.125");
    EXPECT_EQ(shown(0, 3), "12.50");
    EXPECT_EQ(shown(1, 3), "1,234.50");
    EXPECT_EQ(shown(3, 3), "9,999,999.99");
    EXPECT_EQ(shown(4, nameColumn), "Пружина");
    EXPECT_EQ(shown(0, 5), "2024-01-10");
    EXPECT_EQ(shown(2, 5), "");

    const QModelIndex price = grid->model()->index(0, 3);
    // A column without a tint returns an invalid background, so the view's own colour applies.
    EXPECT_EQ(price.data(Qt::BackgroundRole).value<QColor>(), QColor(204, 255, 255));
    EXPECT_TRUE(price.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_FALSE(grid->model()->index(0, 5).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(grid->model()->flags(price) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 5)) & Qt::ItemIsEditable);
}

// Column 5 is read-only, so typing opens no editor there. With the whole grid read-only, no editor
// opens, arrow-down on the last row appends nothing, and a check-box click leaves allowed at 1.
TEST_F(Grid, ReadOnlyColumnsAndGridOpenNoEditorAndAppendNothing)
{
    vtl::test::clickCell(grid, 0, 5);
    type("2024");
    EXPECT_FALSE(grid->isEditing());

    grid->setReadOnly(true);
    vtl::test::clickCell(grid, 4, nameColumn);
    type("x");
    EXPECT_FALSE(grid->isEditing());
    press(Qt::Key_Down);
    EXPECT_EQ(rows(), 5);
    vtl::test::clickCell(grid, 0, allowedColumn);
    EXPECT_EQ(query.field("allowed").toString(), "1");
    EXPECT_TRUE(done.isEmpty());
}

// The refusal names the column by the title the user reads, translated or not, never by
// the field behind it.
TEST_F(Grid, TextTheColumnCannotHoldIsRefusedNamingItsTitle)
{
    // The date column is made editable and retitled so that its refusal can be checked, and price
    // gets a translated title to show that refusals use the title as translated.
    constexpr int dateColumn = 5;
    vtl::widgets::DBGridColumn date = grid->column(dateColumn);
    date.readOnly = false;
    date.title = "Exp. Date";
    grid->setColumn(dateColumn, date);
    grid->setTranslatableText("columns[3].title.caption", "Цена");
    struct Case
    {
        int column;
        const char *typed;
        const char *message;
        const char *shownAfter;
    };
    // Each case holds the column, the typed text, the one expected error, and what the cell shows
    // again after the refusal, which is the stored value.
    const Case cases[] = {
        {qtyColumn, "abc", "\"abc\" is not a valid number for Quantity.", "2.000"},
        {3, "12,5", "\"12,5\" is not a valid number for Цена.", "12.50"},
        {dateColumn, "2026-99-99", "\"2026-99-99\" is not a valid date for Exp. Date.", "2024-01-10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case so that errors() holds only this case's message.
        messages.messages.clear();
        vtl::test::clickCell(grid, 0, c.column);
        type(c.typed);
        press(Qt::Key_Return);
        // A refused value ends no editing, so the handler never runs.
        EXPECT_TRUE(done.isEmpty());
        EXPECT_EQ(messages.errors(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(shown(0, c.column), c.shownAfter);
    }
}

// The server refuses the update because the text is too long for the name column. Its message
// reaches the user, the cell keeps the typed text for correction, and the table keeps Bolt.
TEST_F(Grid, FailingSaveShowsTheServersMessageAndKeepsTheTypedValue)
{
    vtl::test::clickCell(grid, 0, nameColumn);
    type("A name longer than twenty");
    press(Qt::Key_Return);
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains("Data too long for column 'name'")) << messages.errors()[0].toStdString();
    EXPECT_EQ(shown(0, nameColumn), "A name longer than twenty");
    EXPECT_EQ(stored("select name from grid_lines where pkey=1"), QVariant("Bolt"));
}

// Each handler records the column, or whether the key was Space, together with allowed as the
// query holds it at that moment, and then saves the row. Row 1 starts at 0, so "click 4:1" shows
// the toggle came before cellClicked. Space then toggles back to 0 before keyReleased.
TEST_F(Grid, CheckBoxTogglesByClickOrSpaceBeforeTheClickOrKeyIsReported)
{
    QStringList seen;
    QObject::connect(grid, &vtl::widgets::DBGrid::cellClicked, grid, [&](int column) {
        seen << QStringLiteral("click %1:%2").arg(column).arg(query.field("allowed").toString());
        saveRow();
    });
    QObject::connect(grid, &vtl::widgets::DBGrid::keyReleased, grid, [&](int key) {
        seen << QStringLiteral("key %1:%2").arg(key == Qt::Key_Space).arg(query.field("allowed").toString());
        saveRow();
    });
    vtl::test::clickCell(grid, 1, allowedColumn);
    EXPECT_EQ(seen, QStringList{"click 4:1"});
    EXPECT_EQ(grid->model()->index(1, allowedColumn).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(stored("select allowed from grid_lines where pkey=2"), QVariant(qlonglong(1)));

    press(Qt::Key_Space);
    EXPECT_EQ(seen, (QStringList{"click 4:1", "key 1:0"}));
    EXPECT_EQ(stored("select allowed from grid_lines where pkey=2"), QVariant(qlonglong(0)));
    vtl::test::clickCell(grid, 1, qtyColumn);
    EXPECT_EQ(query.field("allowed").toString(), "0") << "a click elsewhere toggles nothing";
}

// A check-box click puts the query in Edit without opening an editor. Escape then cancels the
// row's edit, and allowed returns to its stored 1.
TEST_F(Grid, EscapeOutsideTheEditorCancelsTheRowsEdit)
{
    vtl::test::clickCell(grid, 0, allowedColumn);
    EXPECT_EQ(query.field("allowed").toString(), "0");
    EXPECT_EQ(query.state(), Query::State::Edit);
    press(Qt::Key_Escape);
    EXPECT_EQ(query.state(), Query::State::Browse);
    EXPECT_EQ(query.field("allowed").toString(), "1");
}

// The first click only makes the cell current. A second click on the current cell opens the editor
// only after a wait in which no double click came, hence the wait of up to 3 seconds.
TEST_F(Grid, ClickOnTheCurrentCellOpensItsEditorOnceNoDoubleClickFollows)
{
    vtl::test::clickCell(grid, 2, nameColumn);
    EXPECT_FALSE(grid->isEditing());
    vtl::test::clickCell(grid, 2, nameColumn);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_TRUE(QTest::qWaitFor([this] { return grid->isEditing(); }, 3000));
    type("Disc");
    press(Qt::Key_Return);
    EXPECT_EQ(stored("select name from grid_lines where pkey=3"), QVariant("Disc"));
}

// A title click reports column 3. A double click reports its own column and opens no editor.
TEST_F(Grid, TitleClickAndDoubleClickReportTheirColumn)
{
    QSignalSpy titles(grid, &vtl::widgets::DBGrid::titleClicked);
    QSignalSpy doubles(grid, &vtl::widgets::DBGrid::cellDoubleClicked);
    vtl::test::clickTitle(grid, 3);
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles[0][0].toInt(), 3);
    vtl::test::doubleClickCell(grid, 2, nameColumn);
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles[0][0].toInt(), nameColumn);
    EXPECT_FALSE(grid->isEditing()) << "a double click is the window's, not an editor's";
}

// There is one entry for each of the six columns, the hidden one included, keyed
// columns[n].title.caption by column number. A key for a column that does not exist, columns[9],
// must leave column 1's title and width alone.
TEST_F(Grid, ColumnTitlesAreTranslatable)
{
    const auto texts = grid->translatableTexts();
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(texts[1], qMakePair(QStringLiteral("columns[1].title.caption"), QStringLiteral("Description")));
    grid->setTranslatableText("columns[1].title.caption", "Описание");
    grid->setTranslatableText("columns[9].title.caption", "nothing");
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Описание");
    EXPECT_EQ(grid->columnWidth(1), 160);
}

// With an empty column list, the grid makes one column per query field, titled by the field name.
// Changes made to such a column survive query.refresh(). New SQL with two fields rebuilds two
// columns, and qty still shows 2.000.
TEST_F(Grid, WithoutColumnsEveryFieldGetsOneAndTheWindowsSettingsSurviveARefresh)
{
    grid->setColumns({});
    ASSERT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(grid->column(1).title, "name");
    auto c = grid->column(1);
    c.title = "Name";
    c.width = 222;
    grid->setColumn(1, c);
    query.refresh();
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(grid->columnWidth(1), 222);
    query.setSql("select name, qty from grid_lines");
    query.open();
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(shown(0, 1), "2.000");
}

// Writes a screenshot of the window with a qty cell current; the test only checks that the PNG
// loads.
TEST_F(Grid, WindowLooksLikeADesktopGrid)
{
    vtl::test::clickCell(grid, 1, qtyColumn);
    const QString path = vtl::test::grabToPng(&window, "dbgrid");
    EXPECT_FALSE(QImage(path).isNull());
}

using vtl::test::ScrollUp;

// A list of 200 rows read along its key newest first, 20 rows a page, in a grid that shows
// about ten of them; Ctrl+End has read the first page and the last one.
class KeyedGrid : public vtl::test::GuiTest
{
protected:
    // Keys 1 to 200, taken from MariaDB's seq_1_to_200 sequence table, are read newest first, 20
    // rows a page. After Ctrl+End the query holds 200..181 and 20..1, which is 40 rows.
    void SetUp() override
    {
        vtl::db::Connection &db = widgetsDatabase().connection();
        db.exec("drop table if exists grid_keyed");
        db.exec("create table grid_keyed (pkey int primary key, name varchar(20))");
        db.exec("insert into grid_keyed select seq, concat('Row ', seq) from seq_1_to_200");
        query.setKeyedSql(vtl::db::keyedSelect("select pkey, name from grid_keyed where {keys}", {{"pkey", "pkey", true}}));
        query.setPaging(20);
        query.open();
        grid->setReadOnly(true);
        grid->setColumns({{.title = "Key", .field = "pkey", .width = 60}, {.title = "Name", .field = "name", .width = 160}});
        grid->setQuery(&query);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        window.resize(400, 300);
        vtl::test::showWindow(window);
        vtl::test::focus(grid);
        // processEvents lets the view settle after the last page is read, before any test looks at
        // it.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
    }

    // Where a shown key stands in the list (newest first).
    static int place(const QString &key) { return 200 - key.toInt(); }

    // Declared before window, so the query outlives the window and the grid that the window
    // deletes.
    vtl::db::Query query{&widgetsDatabase().connection()};
    QWidget window;
    // Created bare; addWidget in SetUp makes window its parent, and window then deletes it.
    vtl::widgets::DBGrid *grid = new vtl::widgets::DBGrid;
};

// Rows 0 to 19 hold keys 200..181 and rows 20 to 39 hold keys 20..1. gapRow 20 marks where the
// unread keys 180..21 belong.
TEST_F(KeyedGrid, CtrlEndShowsTheLastRowReadWithoutTheRowsBetween)
{
    EXPECT_EQ(query.recordCount(), 40);
    EXPECT_EQ(query.gapRow(), 20);
    EXPECT_EQ(query.field("pkey").toString(), "1");
    EXPECT_EQ(grid->currentIndex().row(), 39);
    EXPECT_EQ(vtl::test::shownRows(grid, 0).last(), "1");
}

// Each way of scrolling up from the end, with the rows a step moves the view by: the rows in
// view stay where they are (moved by exactly that), wherever the gap was read.
struct ScrollCase
{
    const char *label;
    // How each step scrolls; scrollUpToTheTop carries the steps out.
    ScrollUp how;
    int rowsAStep; // 0: up to a page
    // Found by gtest through argument-dependent lookup, so that a failure names the case by its
    // label.
    friend void PrintTo(const ScrollCase &c, std::ostream *os) { *os << c.label; }
};

class ScrollingUp : public KeyedGrid, public ::testing::WithParamInterface<ScrollCase>
{};

// scrollUpToTheTop returns the keys shown in column 0 after each step, from the end up to the top.
// Every step must show consecutive places, all 200 keys must be seen, the last step must start at
// place 0, and the gap must be gone with every row read.
TEST_P(ScrollingUp, FromTheEndShowsEveryRowOnceInOrderUpToTheTop)
{
    const ScrollCase &c = GetParam();
    const QList<QStringList> shown = vtl::test::scrollUpToTheTop(grid, c.how, 0);
    QSet<int> seen;
    for (qsizetype step = 0; step < shown.size(); ++step) {
        const QStringList &rows = shown[step];
        ASSERT_FALSE(rows.isEmpty());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Keys 24, 23, 22 are places 176, 177, 178: each row stands one place below the row
            // before it.
            ASSERT_EQ(place(rows[i]), place(rows[0]) + i) << "step " << step << ": " << rows.join(u' ').toStdString();
            seen.insert(place(rows[i]));
        }
        if (step == 0)
            continue;
        // A step moves the rows in view by its own rows (an arrow by none while the cursor moves
        // within the view), Page Up by up to a page next to the last; at the bottom the view
        // shows the last row whole and the first cut, so the first step may move one less.
        const int moved = place(shown[step - 1].first()) - place(rows.first());
        // Near the top, a step can move only as far as there are rows above. For example, a wheel
        // step of 3 with the view starting at place 2 can move only 2.
        const int rowsAStep = std::min(c.rowsAStep, place(shown[step - 1].first()));
        if (c.rowsAStep > 0)
            EXPECT_TRUE(moved == rowsAStep || (step == 1 && moved == rowsAStep - 1) || (c.how == ScrollUp::Arrow && moved == 0))
                << "step " << step << ": " << rows.join(u' ').toStdString();
        else
            EXPECT_TRUE(moved >= 0 && place(rows.last()) >= place(shown[step - 1].first()) - 1)
                << "step " << step << ": " << rows.join(u' ').toStdString();
    }
    EXPECT_EQ(seen.size(), 200);
    EXPECT_EQ(place(shown.last().first()), 0);
    // -1 means no gap is left: all 200 rows are read.
    EXPECT_EQ(query.gapRow(), -1);
    EXPECT_EQ(query.recordCount(), 200);
}

INSTANTIATE_TEST_SUITE_P(Ways, ScrollingUp,
                         ::testing::Values(ScrollCase{"wheel", ScrollUp::Wheel, 3}, ScrollCase{"arrow", ScrollUp::Arrow, 1},
                                           ScrollCase{"page_up", ScrollUp::PageUp, 0},
                                           ScrollCase{"slider", ScrollUp::Slider, 5}),
                         [](const auto &info) { return std::string(info.param.label); });

// The slider dragged to where the gap stands in the middle of the view: the rows of the side
// it came from stay in their places, the rows read from the gap take the others.
TEST_F(KeyedGrid, TheSliderDraggedOntoTheGapKeepsTheRowsItCameFrom)
{
    QScrollBar *bar = grid->verticalScrollBar();
    // Per item, the slider position is the top row, so 16 puts row 16 at the top, four rows above
    // the gap at row 20.
    ASSERT_EQ(grid->verticalScrollMode(), QAbstractItemView::ScrollPerItem);
    // Presses, moves and releases the slider as a user's drag would, then returns the keys shown.
    const auto dragTo = [&](int top) {
        bar->setSliderDown(true);
        bar->setSliderPosition(top);
        bar->setSliderDown(false);
        QApplication::processEvents();
        return vtl::test::shownRows(grid, 0);
    };
    // From below the rows read from the end stay: the fourth row shown is still the first
    // of them (key 20), with the 20 rows before it read.
    QStringList rows = dragTo(16);
    ASSERT_GE(rows.size(), 6);
    EXPECT_EQ(rows.mid(4, 2), QStringList({"20", "19"}));
    EXPECT_EQ(rows.mid(0, 4), QStringList({"24", "23", "22", "21"}));
    // 40 rows plus the 20 keys 40..21 read into the gap from the side of key 20.
    EXPECT_EQ(query.recordCount(), 60);
    // From above the first rows stay, the next 20 read after them.
    grid->scrollToTop();
    rows = dragTo(16);
    EXPECT_EQ(rows.mid(0, 6), QStringList({"184", "183", "182", "181", "180", "179"}));
    EXPECT_EQ(query.recordCount(), 80);
    EXPECT_EQ(query.gapRow(), 40);
}

// Arrow down from the last row read from the top reads the next page after it.
TEST_F(KeyedGrid, ACursorStepAcrossTheGapReadsTheRowsItWouldSkip)
{
    // Ctrl+Home goes to key 200 on row 0. The twentieth arrow-down steps onto row 20, where the
    // gap stood, and reads keys 180..161, which moves the gap to row 40.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 20);
    EXPECT_EQ(query.field("pkey").toString(), "180");
    EXPECT_EQ(query.gapRow(), 40);
    const QStringList rows = vtl::test::shownRows(grid, 0);
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_EQ(place(rows[i]), place(rows[0]) + i);
}

} // namespace
