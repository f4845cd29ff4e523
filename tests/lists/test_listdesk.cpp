/*
 * Drives the list window end to end against a database through the ListdeskTest fixture. Each test
 * takes the definition from fixtureList(), sometimes changed and passed to addDefinition, and
 * opens or shows the window for item 100. It then works the window through filter edits, grid
 * title clicks, the lock button and the add and delete tools. The checks read the messages the
 * fixture recorded, the statement left in SQLQuery1, the grid's rows and what t_fix holds
 * afterwards. In the parameterized suites, each case's name field becomes the test id and is also
 * what PrintTo prints.
 */
#include "common/version.h"
#include "common/widgets/dbgrid.h"
#include "tests/lists/listdeskfixture.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <set>

namespace lists::test {
namespace {

using listdesk::TMainForm;

// Expected window title: the list's caption, one space, then whatever vtl::getversionstring
// returns.
QString caption(const QString &name)
{
    return name + u' ' + vtl::getversionstring();
}

class Startup : public ListdeskTest
{
};

TEST_F(Startup, OpensTheDefinitionLockedWithOneFilterTabPerColumn)
{
    auto window = open(100);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(window->windowTitle(), caption("Fixture list"));
    // The first open runs the definition's select with its own order clause plus ", 1" as a
    // tie-breaker. The filtered wrapper only appears once a filter is typed.
    EXPECT_EQ(window->SQLQuery1.sql(), "select id, name, note, code from t_fix order by 2 asc, 1")
        << "the first open has no filter clause";
    // Rows come sorted by name ascending ("order by 2 asc"). Bravo, Alpha and Charlie have ids 1,
    // 2 and 3, as later tests rely on.
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"Alpha", "Bravo", "Charlie"}));

    const QList<vtl::widgets::DBGridColumn> columns = window->DBGrid1->columns();
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns[1].title, "Name");
    EXPECT_EQ(columns[1].width, 200);
    EXPECT_TRUE(columns[0].readOnly);
    EXPECT_FALSE(columns[2].readOnly);
    EXPECT_FALSE(columns[3].visible);
    EXPECT_TRUE(window->DBGrid1->isColumnHidden(3));

    // There is one tab and one filter edit per column, hidden columns included, so tab and edit
    // indexes match grid column indexes.
    ASSERT_EQ(window->page->count(), 4);
    ASSERT_EQ(window->filterEdits.size(), 4);
    EXPECT_EQ(window->page->tabText(2), "Note");
    EXPECT_TRUE(window->page->isTabVisible(2));
    EXPECT_FALSE(window->page->isTabVisible(3)) << "a hidden column's tab is hidden too";

    // The window starts locked: RO is checked and its text offers "Unlock", while add and del are
    // disabled.
    EXPECT_TRUE(window->RO->isChecked());
    EXPECT_EQ(window->RO->text(), "Unlock");
    EXPECT_FALSE(window->add->isEnabled());
    EXPECT_FALSE(window->del->isEnabled());
    EXPECT_TRUE(window->DBGrid1->isReadOnly());
    // No field is required, which is what lets Add post a row with every column empty.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(window->SQLQuery1.fieldInfo(i).required) << "an empty new row can be posted";

    // The title is checked again after showing, so anything added to it on first show fails here.
    vtl::test::showWindow(*window);
    EXPECT_EQ(window->windowTitle(), caption("Fixture list")) << "the first show adds nothing";
    screenshot(window.get(), "listdesk_fixture");
}

// Column and tab captions come from the definition for the given language. The button texts are
// expected in the asked language even where the definition has no text for it.
TEST_F(Startup, CaptionsInTheConfiguredLanguage)
{
    auto bg = open(100, "bg");
    EXPECT_EQ(bg->windowTitle(), caption("Списък"));
    EXPECT_EQ(bg->DBGrid1->column(1).title, "Име");
    EXPECT_EQ(bg->page->tabText(2), "Бележка");
    EXPECT_EQ(bg->RO->text(), "Отключи");
    // The definitions hold English and Bulgarian texts only: French reads the English ones.
    auto fr = open(100, "fr");
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(fr->windowTitle(), caption("Fixture list"));
    EXPECT_EQ(fr->DBGrid1->column(1).title, "Name");
    EXPECT_EQ(fr->RO->text(), "Déverrouiller");
}

// item is the text handed to openWithItem, and error is the one message expected for it.
struct BadItemCase
{
    const char *name;
    QString item;
    QString error;
    friend void PrintTo(const BadItemCase &c, std::ostream *os) { *os << c.name; }
};

class BadItem : public ListdeskTest, public ::testing::WithParamInterface<BadItemCase>
{
};

// A failed item leaves no open query, no tabs and the plain "Lists" title.
TEST_P(BadItem, ShowsTheConversionErrorAndNoList)
{
    auto window = openWithItem(GetParam().item);
    EXPECT_EQ(texts(messages.errors()), Texts{GetParam().error.toStdString()});
    EXPECT_FALSE(window->SQLQuery1.isOpen());
    EXPECT_EQ(window->page->count(), 0);
    EXPECT_EQ(window->windowTitle(), "Lists");
}

// Each case name becomes the test id suffix, so names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Lists, BadItem,
    ::testing::Values(BadItemCase{"missing", "", "\"\" is an invalid integer"},
                      BadItemCase{"not_a_number", "abc", "\"abc\" is an invalid integer"},
                      BadItemCase{"not_whole", "1.5", "\"1.5\" is an invalid integer"},
                      // no active definition: the empty statement fails with the server's message
                      BadItemCase{"no_such_list", "999", "Query was empty"}),
    [](const auto &info) { return std::string(info.param.name); });

// With activated set to 0, the result is the same as for an unknown item: the empty statement
// gives "Query was empty" and the title stays "Lists".
TEST_F(Startup, InactiveDefinitionIsNotOpened)
{
    Definition inactive = fixtureList();
    inactive.activated = 0;
    addDefinition(inactive);
    auto window = open(100);
    EXPECT_EQ(texts(messages.errors()), (Texts{"Query was empty"}));
    EXPECT_EQ(window->windowTitle(), "Lists");
}

// The failing select leaves the query closed, yet the lock still toggles and ToolButton1 still
// closes the window.
TEST_F(Startup, SelectThatFailsShowsTheServersMessageAndTheWindowStaysUsable)
{
    Definition broken = fixtureList();
    broken.sqlquery = "select id, name, nosuchcolumn from t_fix";
    addDefinition(broken);
    auto window = show(100);
    ASSERT_EQ(texts(messages.errors()), (Texts{"Unknown column 'nosuchcolumn' in 'SELECT'"}));
    EXPECT_FALSE(window->SQLQuery1.isOpen());
    clickLock(*window);
    EXPECT_EQ(window->RO->text(), "Lock");
    clickTool(*window, window->add);
    // Exactly two errors are expected: the select's own, then one from Add, which does not act on
    // a closed query.
    EXPECT_EQ(messages.errors().size(), 2) << "Add says why it cannot work";
    clickTool(*window, window->ToolButton1);
    EXPECT_FALSE(window->isVisible());
}

// change edits the fixture definition before it is added. tabs is how many filter tabs exist when
// setup stops at the broken column.
struct ColumnListCase
{
    const char *name;
    std::function<void(Definition &)> change;
    QString error;
    int tabs;
    friend void PrintTo(const ColumnListCase &c, std::ostream *os) { *os << c.name; }
};

class BrokenColumnLists : public ListdeskTest, public ::testing::WithParamInterface<ColumnListCase>
{
};

// Setup runs column by column and stops at the first broken one. Columns 1 and 2 get tabs, and
// column 3 (note, grid index 2) keeps the grid's own title taken from the field name.
TEST_P(BrokenColumnLists, StopAtTheColumnAndLeaveTheRestUnconfigured)
{
    Definition list = fixtureList();
    GetParam().change(list);
    addDefinition(list);
    auto window = show(100);
    EXPECT_EQ(texts(messages.errors()), Texts{GetParam().error.toStdString()});
    ASSERT_TRUE(window->SQLQuery1.isOpen()) << "the rows are there";
    EXPECT_EQ(window->page->count(), GetParam().tabs);
    EXPECT_EQ(window->DBGrid1->column(2).title, "note") << "as the grid made it";
    // Later opens filter on the columns that have a tab.
    typeFilter(*window, 0, "1");
    EXPECT_EQ(window->SQLQuery1.recordCount(), 1);
}

// siz holds the widths: "50;200" has two entries, so column 3 has none. search ";" splits into two
// empty entries, so column 3 has no search entry either.
INSTANTIATE_TEST_SUITE_P(
    Lists, BrokenColumnLists,
    ::testing::Values(ColumnListCase{"too_few_widths", [](Definition &d) { d.siz = "50;200"; },
                                     "The list definition has no \"siz\" entry for column 3 (note)", 2},
                      ColumnListCase{"width_not_whole", [](Definition &d) { d.siz = "50;200;wide;60"; },
                                     "The width \"wide\" of column 3 (note) is not a whole number", 2},
                      ColumnListCase{"too_few_lookups", [](Definition &d) { d.search = ";"; },
                                     "The list definition has no \"search\" entry for column 3 (note)", 2}),
    [](const auto &info) { return std::string(info.param.name); });

class Filters : public ListdeskTest
{
};

// One typed filter makes the statement wrap the definition's select as vtl_list. It adds an
// ifnull(column like :FILTERn, 0) test for every column, the hidden code included.
TEST_F(Filters, EveryLaterOpenFiltersOnEveryColumnAsParameters)
{
    auto window = show(100);
    typeFilter(*window, 1, "r");
    EXPECT_EQ(window->SQLQuery1.sql(),
              "select * from (select id, name, note, code from t_fix) as vtl_list where ifnull(`id` like :FILTER0, 0)"
              " and ifnull(`name` like :FILTER1, 0) and ifnull(`note` like :FILTER2, 0) and ifnull(`code` like :FILTER3, 0)"
              " order by 2 asc, 1");
    // "r" keeps Bravo and Charlie and drops Alpha.
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"Bravo", "Charlie"}));
    typeFilter(*window, 2, "c");
    // Name "r" together with note "c" leaves only Charlie.
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"Charlie"})) << "all filters apply";
    window->filterEdits[2]->clear();
    window->filterEdits[1]->clear();
    // Clearing both edits brings back all three rows.
    EXPECT_EQ(window->SQLQuery1.recordCount(), 3);
}

// A session broken under the window: the next filter key shows the server's text, the one
// after it lists on a new session with the preamble, and the typed filter is still there.
TEST_F(Filters, ABrokenSessionCostsOneMessageAndKeepsTheTypedFilter)
{
    auto window = show(100);
    // breakSession breaks the window's MySQL51 connection without the window knowing.
    vtl::test::breakSession(window->MySQL51);
    typeFilter(*window, 1, "r");
    ASSERT_EQ(messages.errors().size(), 1);
    // Either of the two server texts is accepted as the one message.
    EXPECT_TRUE(messages.errors().first() == "Lost connection to server during query" ||
                messages.errors().first() == "Server has gone away")
        << messages.errors().first().toStdString();
    typeFilter(*window, 2, "c");
    // The second key brings no new error: the list is read on a new session.
    EXPECT_EQ(messages.errors().size(), 1) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(window->filterEdits[1]->text(), "r");
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"Charlie"}));
    // The character set shows that the new session ran the preamble.
    EXPECT_EQ(window->MySQL51.selectValue("select @@character_set_client").toString(), "utf8mb3");
}

TEST_F(Filters, QuotesPercentAndUnderscoreNeverChangeTheStatement)
{
    // The C++ literal "a\\\\b" sends a\\b to the server, which stores a\b.
    db().exec("insert into t_fix (id, name, note) values (4, 'O''Brien', 'x'), (5, '100% pure_', 'y'), (6, 'a\\\\b', 'z')");
    auto window = show(100);
    // The statement after the first filter is the reference that every later text must leave
    // unchanged.
    const QString statement = [&] {
        typeFilter(*window, 1, "O'B");
        return window->SQLQuery1.sql();
    }();
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"O'Brien"}));
    for (const QString &text : {QStringLiteral("'; delete from t_fix; -- "), QStringLiteral("\\"),
                                QStringLiteral("%' or '1'='1")}) {
        window->filterEdits[1]->setText(text);
        EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
        EXPECT_EQ(window->SQLQuery1.sql(), statement);
    }
    // None of the three texts matches a name, and the count of 6 shows the table still holds every
    // row.
    EXPECT_EQ(window->SQLQuery1.recordCount(), 0);
    EXPECT_EQ(value("select count(*) from t_fix"), "6");
    window->filterEdits[1]->setText("\\");
    EXPECT_EQ(window->SQLQuery1.recordCount(), 0) << "a lone backslash is LIKE's escape";
    window->filterEdits[1]->setText("% p");
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"100% pure_"})) << "% and _ are LIKE's wildcards";
}

// A row holding NULL in any column (here a note) shows at the first open only.
TEST_F(Filters, RowWithNullShowsOnlyAtTheFirstOpen)
{
    // Charlie's note becomes NULL. The first open is unwrapped and lists all 3 rows. After any
    // filter, ifnull(`note` like ..., 0) yields 0 for NULL, so Charlie stays out even with every
    // edit empty.
    db().exec("update t_fix set note=null where id=3");
    auto window = show(100);
    EXPECT_EQ(window->SQLQuery1.recordCount(), 3);
    typeFilter(*window, 1, "a");
    window->filterEdits[1]->clear();
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"Alpha", "Bravo"}));
}

class Sorting : public ListdeskTest
{
};

// Clicking the sorted column's title flips its direction, while another column's title sorts it
// ascending. Grid index n is statement position n+1, so index 2 gives "order by 3".
TEST_F(Sorting, TitleOfTheSortedColumnFlipsTheDirection)
{
    auto window = show(100);
    vtl::test::clickTitle(window->DBGrid1, 1);
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"Charlie", "Bravo", "Alpha"}));
    vtl::test::clickTitle(window->DBGrid1, 1);
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"Alpha", "Bravo", "Charlie"}));
    vtl::test::clickTitle(window->DBGrid1, 2);
    EXPECT_TRUE(window->SQLQuery1.sql().endsWith(" order by 3 asc, 1"));
    vtl::test::clickTitle(window->DBGrid1, 0);
    EXPECT_EQ(columnTexts(*window, 0), (Texts{"1", "2", "3"}));
}

// The blank direction gives "order by 1 , 1", and the first click on that column then sorts
// descending.
TEST_F(Sorting, EmptyDirectionFirstGivesDescending)
{
    Definition list = fixtureList();
    list.orderby = "1";
    list.orderasc = "";
    addDefinition(list);
    auto window = show(100);
    EXPECT_EQ(window->SQLQuery1.sql(), "select id, name, note, code from t_fix order by 1 , 1");
    vtl::test::clickTitle(window->DBGrid1, 0);
    EXPECT_EQ(columnTexts(*window, 0), (Texts{"3", "2", "1"}));
}

// Sorting on the hidden code column keeps the filter clause. Grid index 3 maps to position 4 just
// as visible columns do.
TEST_F(Sorting, KeepsTheFiltersAndHiddenColumnsCount)
{
    auto window = show(100);
    typeFilter(*window, 1, "a");
    window->DBGrid1->titleClicked(3); // the hidden code column is position 4
    EXPECT_TRUE(window->SQLQuery1.sql().endsWith(" like :FILTER3, 0) order by 4 asc, 1"));
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"Alpha", "Bravo", "Charlie"}));
}

class Editing : public ListdeskTest
{
};

// The lock text goes from "Unlock" to "Lock" and then to "Edit", not back to "Unlock". The grid's
// editable flags follow the lock, except for columns the definition marks read-only.
TEST_F(Editing, LockButtonSwitchesTheGridAndTheButtons)
{
    auto window = show(100);
    clickLock(*window);
    EXPECT_FALSE(window->RO->isChecked());
    EXPECT_EQ(window->RO->text(), "Lock");
    EXPECT_TRUE(window->add->isEnabled());
    EXPECT_TRUE(window->del->isEnabled());
    EXPECT_FALSE(window->DBGrid1->isReadOnly());
    const QAbstractItemModel *model = window->DBGrid1->model();
    EXPECT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable) << "a read-only column stays so";
    screenshot(window.get(), "listdesk_unlocked");
    clickLock(*window);
    EXPECT_EQ(window->RO->text(), "Edit");
    EXPECT_FALSE(window->add->isEnabled());
    EXPECT_TRUE(window->DBGrid1->isReadOnly());
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

// Both edits to Alpha (id 2) go through the definition's update statement, and nothing is left
// pending afterwards.
TEST_F(Editing, UnlockedCellIsSavedThroughTheUpdateStatement)
{
    auto window = show(100);
    clickLock(*window);
    editCell(*window, 0, 1, "Alpha One");
    editCell(*window, 0, 2, "first");
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(value("select concat(name, '/', note) from t_fix where id=2"), "Alpha One/first");
    EXPECT_EQ(window->SQLQuery1.pendingCount(), 0);
}

// A list longer than a page is read as the grid scrolls: rows of equal names across the page
// boundaries show once each, and a cell of a row read later is saved like any other.
TEST_F(Editing, RowsReadAsTheGridScrollsShowOnceAndSave)
{
    // 250 more rows share the name "Same", so the table holds 253 rows and the list is longer than
    // one page.
    db().exec("insert into t_fix (name, note, code) select 'Same', 's', 20 from seq_1_to_250");
    auto window = showUnlocked(fixtureList());
    // The first open reads only pageRows rows; the rest come through fetchMore.
    EXPECT_EQ(window->SQLQuery1.recordCount(), vtl::widgets::pageRows);
    while (window->SQLQuery1.canFetchMore())
        window->DBGrid1->model()->fetchMore({});
    const Texts ids = columnTexts(*window, 0);
    // 253 distinct ids means no row was read twice across page boundaries, even though the name
    // sort ties for 250 rows.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 253u);
    // A value set in a row of the last page, then the grid's editor left, as a cell edit does.
    window->SQLQuery1.moveTo(240);
    window->SQLQuery1.edit();
    window->SQLQuery1.field("note").setValue("read later");
    // Emitting editingDone is what saves the edited row, as leaving the grid's editor does.
    emit window->DBGrid1->editingDone();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(value(QStringLiteral("select note from t_fix where id=%1").arg(QString::fromStdString(ids.at(240)))),
              "read later");
    // Ctrl+End on a list read in part reads the rest and goes to the last row.
    window->obnovi();
    QTest::keyClick(window->DBGrid1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window->SQLQuery1.recordCount(), 253);
    EXPECT_EQ(window->DBGrid1->currentIndex().row(), 252);
    EXPECT_EQ(window->SQLQuery1.field("id").toString().toStdString(), ids.back());
}

// While locked, typing changes neither the table nor the shown cell.
TEST_F(Editing, LockedGridTakesNoTyping)
{
    auto window = show(100);
    editCell(*window, 0, 1, "Changed");
    EXPECT_EQ(value("select name from t_fix where id=2"), "Alpha");
    EXPECT_EQ(columnTexts(*window, 1).front(), "Alpha");
}

// A refused cell names its column with the server's text below, shows what is stored for
// it again, and the row's next change is stored without it.
TEST_F(Editing, ARefusedCellNeverBlocksTheRowsNextChange)
{
    auto window = show(100);
    clickLock(*window);
    // 60 characters exceed the name column. The message is the column caption, a translated
    // reason, a blank line, then the server's text.
    editCell(*window, 0, 1, QString(60, u'x'));
    EXPECT_EQ(texts(messages.errors()),
              (Texts{"Name: the text is too long for this field.\n\nData too long for column 'name' at row 1"}));
    // The shown cell goes back to the stored "Alpha", and the refused change is not kept pending.
    EXPECT_EQ(columnTexts(*window, 1).front(), "Alpha");
    EXPECT_EQ(window->SQLQuery1.pendingCount(), 0);

    // The next edit stores only the note; the refused name does not come along.
    editCell(*window, 0, 2, "later");
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(value("select concat(name, '/', note) from t_fix where id=2"), "Alpha/later");
    EXPECT_EQ(columnTexts(*window, 1).front(), "Alpha");
    EXPECT_EQ(columnTexts(*window, 2).front(), "later");
}

// updquery replaces the list's update statement. shown is the expected message, with %1 filled in
// by the test database's name.
struct RefusalCase
{
    const char *name;
    QString lang;
    /// The list's update statement, which the server refuses.
    QString updquery;
    QString shown;
    friend void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }
};

class Refusals : public ListdeskTest, public ::testing::WithParamInterface<RefusalCase>
{
};

// The everyday refusals read in the user's language and name the column, the server's own
// text following.
TEST_P(Refusals, ReadInTheLanguageNamingTheColumn)
{
    const RefusalCase &c = GetParam();
    // A row of another table that uses Alpha.
    db().exec("create table t_use (fix_id int, constraint t_use_fix foreign key (fix_id) references t_fix (id))");
    const auto drop = qScopeGuard([] { db().exec("drop table t_use"); });
    db().exec("insert into t_use values (2)");
    Definition list = fixtureList();
    list.updquery = c.updquery;
    auto window = showUnlocked(list, c.lang);
    editCell(*window, 0, 2, "x");
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(messages.errors()[0].toStdString(), c.shown.arg(db().settings().database).toStdString());
    // The note keeps its stored value "a".
    EXPECT_EQ(value("select note from t_fix where id=2"), "a");
}

// Every case edits the note column, so every message starts with the note caption, whichever
// column the server names. ":note = :note" only puts the edited value into the duplicate
// statement.
INSTANTIATE_TEST_SUITE_P(
    Lists, Refusals,
    ::testing::Values(
        RefusalCase{"duplicate_en", "en", "update t_fix set id = 1 where id = 3 and :note = :note",
                    "Note: this value is there already and must be unique.\n\nDuplicate entry '1' for key 'PRIMARY'"},
        RefusalCase{"duplicate_bg", "bg", "update t_fix set id = 1 where id = 3 and :note = :note",
                    "Бележка: тази стойност вече съществува, а трябва да е уникална.\n\nDuplicate entry '1' for key "
                    "'PRIMARY'"},
        RefusalCase{"too_long_bg", "bg", "update t_fix set note = repeat(:note, 300) where id = :OLD_id",
                    "Бележка: текстът е твърде дълъг за това поле.\n\nData too long for column 'note' at row 1"},
        RefusalCase{"out_of_range_en", "en", "update t_fix set code = 99999999999 where id = :OLD_id",
                    "Note: the value is out of the range this field can hold.\n\nOut of range value for column "
                    "'code' at row 1"},
        RefusalCase{"in_use_bg", "bg", "update t_fix set id = 99 where id = :OLD_id",
                    "Бележка: редът се използва от други записи и не може да бъде изтрит или променен.\n\n"
                    "Cannot delete or update a parent row: a foreign key constraint fails (`%1`.`t_use`, CONSTRAINT "
                    "`t_use_fix` FOREIGN KEY (`fix_id`) REFERENCES `t_fix` (`id`))"}),
    [](const auto &info) { return std::string(info.param.name); });

// A delete the definition's statement leaves undone (the measure "pcs") says why.
TEST_F(Editing, ARowTheDeleteKeepsSaysWhy)
{
    // The delete only matches ids above 2, and Alpha, row 0, is id 2. So nothing is deleted, and
    // the message starts with the list caption rather than a column caption.
    Definition list = fixtureList();
    list.delquery = "delete from t_fix where id = :id and id > 2";
    auto window = showUnlocked(list);
    vtl::test::clickCell(window->DBGrid1, 0, 1);
    messages.answer(vtl::Answer::Yes);
    clickTool(*window, window->del);
    EXPECT_EQ(texts(messages.errors()), (Texts{"Fixture list: this row cannot be deleted, the program needs it."}));
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"Alpha", "Bravo", "Charlie"}));
}

// Add inserts a row with an empty name and reopens the list sorted, so "" comes first.
TEST_F(Editing, AddStoresAnEmptyRowAndReopensWithFiltersAndSort)
{
    auto window = show(100);
    clickLock(*window);
    clickTool(*window, window->add);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(value("select count(*) from t_fix where name=''"), "1");
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"", "Alpha", "Bravo", "Charlie"})) << "sorted by name";
    // Hidden by the filters, the new row is stored all the same.
    typeFilter(*window, 1, "a");
    // The second empty row is stored, but it does not match filter "a", so the grid still shows
    // three rows.
    clickTool(*window, window->add);
    EXPECT_EQ(value("select count(*) from t_fix where name=''"), "2");
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"Alpha", "Bravo", "Charlie"}));
}

// The insert collides with id 1. The message starts with the list caption, and no row is added or
// left pending.
TEST_F(Editing, AddThatTheInsertRefusesLeavesNoRow)
{
    Definition list = fixtureList();
    list.insquery = "insert into t_fix (id, name) values (1, 'taken')";
    auto window = showUnlocked(list);
    clickTool(*window, window->add);
    EXPECT_EQ(texts(messages.errors()),
              (Texts{"Fixture list: this value is there already and must be unique.\n\nDuplicate entry '1' for key 'PRIMARY'"}));
    EXPECT_EQ(window->SQLQuery1.recordCount(), 3);
    EXPECT_EQ(window->SQLQuery1.pendingCount(), 0);
}

struct DeleteCase
{
    const char *name;
    QString lang;
    vtl::Answer answer;
    QString caption;
    QString text;
    bool deleted;
    friend void PrintTo(const DeleteCase &c, std::ostream *os) { *os << c.name; }
};

class Deleting : public ListdeskTest, public ::testing::WithParamInterface<DeleteCase>
{
};

// Only Yes deletes Bravo (id 1); No and Ignore leave it. Exactly one confirmation is shown each
// time.
TEST_P(Deleting, AsksInTheLanguageAndOnlyYesDeletes)
{
    auto window = show(100, GetParam().lang);
    clickLock(*window);
    vtl::test::clickCell(window->DBGrid1, 1, 1); // Bravo
    messages.answer(GetParam().answer);
    clickTool(*window, window->del);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].kind, vtl::Message::Kind::Confirmation);
    EXPECT_EQ(messages.messages[0].caption, GetParam().caption);
    EXPECT_EQ(messages.messages[0].text, GetParam().text);
    EXPECT_EQ(value("select count(*) from t_fix where id=1"), GetParam().deleted ? "0" : "1");
    EXPECT_EQ(window->SQLQuery1.recordCount(), GetParam().deleted ? 2 : 3);
}

const QString english = "Are you sure you want to delete this item?";
const QString bulgarian = "Наистина ли искате да изтриете този ред?";

// The "fr" case expects the Bulgarian caption and text for the confirmation.
INSTANTIATE_TEST_SUITE_P(
    Lists, Deleting,
    ::testing::Values(DeleteCase{"en_yes", "en", vtl::Answer::Yes, "Delete", english, true},
                      DeleteCase{"en_no", "en", vtl::Answer::No, "Delete", english, false},
                      DeleteCase{"en_ignore", "en", vtl::Answer::Ignore, "Delete", english, false},
                      DeleteCase{"bg_yes", "bg", vtl::Answer::Yes, "Изтриване", bulgarian, true},
                      DeleteCase{"fr_asks_in_bulgarian", "fr", vtl::Answer::No, "Изтриване", bulgarian, false}),
    [](const auto &info) { return std::string(info.param.name); });

// On an empty list the confirmation is still asked, and Yes then gives no error.
TEST_F(Editing, DeleteOnAnEmptyListAsksThenDoesNothing)
{
    db().exec("delete from t_fix");
    auto window = show(100);
    clickLock(*window);
    messages.answer(vtl::Answer::Yes);
    clickTool(*window, window->del);
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.errors().isEmpty());
}

// The server's error is shown, and the row comes back with nothing left pending.
TEST_F(Editing, DeleteThatTheServerRefusesBringsTheRowBack)
{
    Definition list = fixtureList();
    list.delquery = "delete from t_fix where id = :id and no_such_column = 1";
    auto window = showUnlocked(list);
    vtl::test::clickCell(window->DBGrid1, 0, 1);
    messages.answer(vtl::Answer::Yes);
    clickTool(*window, window->del);
    EXPECT_EQ(texts(messages.errors()), (Texts{"Unknown column 'no_such_column' in 'WHERE'"}));
    EXPECT_EQ(columnTexts(*window, 1), (Texts{"Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(window->SQLQuery1.pendingCount(), 0);
}

// Help opens a URL ending in the language's lists page, and desktop records every URL opened.
TEST_F(Editing, HelpOpensTheListsPage)
{
    auto window = show(100, "bg");
    clickTool(*window, window->help);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened[0].toString().endsWith("/help/bg/lists.html")) << desktop.opened[0].toString().toStdString();
}

} // namespace
} // namespace lists::test
