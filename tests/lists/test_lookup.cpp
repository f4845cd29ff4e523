/*
 * Drives the listdesk window over list 101 through its look-up: a double-click on a column with a
 * look-up entry opens the search dialog, whose pick writes the chosen key to the table at once and
 * shows the picked name in the grid, where it counts as one pending change until the row's next
 * save. Each test unlocks the window with clickLock where it needs editing, queues the dialog's
 * answer before the double-click that shows it, and then checks the recorded messages, the grid's
 * column texts and the stored codes.
 */
#include "common/widgets/dbgrid.h"
#include "tests/lists/listdeskfixture.h"
#include "tests/support/gui.h"

#include <QDialog>

namespace lists::test {
namespace {

class LookUps : public ListdeskTest
{
protected:
    void SetUp() override
    {
        ListdeskTest::SetUp();
        // The assert pins the order of column 2 that every test starts from, so the row and column
        // numbers below point at known rows.
        window = show(101);
        ASSERT_EQ(columnTexts(*window, 2), (Texts{"Second", "First", "Third"}));
    }

    QString codeOf(int id) { return value("select code from t_fix where id= :ID", {{"ID", id}}); }

    // Tests that need another look-up entry replace this window with one from showUnlocked.
    std::unique_ptr<listdesk::TMainForm> window;
};

TEST_F(LookUps, PickedKeyIsStoredAtOnceAndTheNameWaitsForTheNextSave)
{
    // Every code is set to 10 so the one code the pick changes stands out; obnovi rereads the
    // list.
    db().exec("update t_fix set code=10");
    window->obnovi();
    clickLock(*window);
    QStringList listed;
    // The answer runs when the double-click shows the dialog; typing "Thi" narrows the list to
    // Third and ToolButton1 takes it.
    dialogs.answer([&](QDialog &dialog) {
        auto &search = static_cast<vtl::TSearchForm &>(dialog);
        EXPECT_EQ(search.windowTitle(), "Search");
        EXPECT_EQ(search.SQLQuery1.sql(),
                  "select `id` as kod,`name` as name from `t_grp` where `id` like :KOD and `name` like :NAME");
        for (int row = 0; row < search.DBGrid1->model()->rowCount(); ++row)
            listed.append(search.DBGrid1->model()->index(row, 1).data().toString());
        vtl::test::typeInto(search.name_ed, "Thi");
        vtl::test::click(search.ToolButton1);
    });
    vtl::test::doubleClickCell(window->DBGrid1, 1, 2); // Alpha, id 2
    EXPECT_EQ(listed, (QStringList{"First", "Second", "Third"})) << "a NULL name is never listed";
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(codeOf(2), "30");
    EXPECT_EQ(columnTexts(*window, 2), (Texts{"First", "Third", "First"})) << "the list does not reopen";
    // The pick's name in the grid is the one pending change; the edit below saves the row and
    // clears it.
    EXPECT_EQ(window->SQLQuery1.pendingCount(), 1);
    editCell(*window, 0, 1, "Bravo Two");
    EXPECT_EQ(window->SQLQuery1.pendingCount(), 0);
    EXPECT_EQ(value("select concat(name, '/', code) from t_fix where id=1"), "Bravo Two/10");
    EXPECT_EQ(codeOf(2), "30") << "the row's update does not undo the look-up";
}

TEST_F(LookUps, NothingWithoutALookUpEntryOrWhileLocked)
{
    vtl::test::doubleClickCell(window->DBGrid1, 0, 2); // locked
    clickLock(*window);
    vtl::test::doubleClickCell(window->DBGrid1, 0, 1); // no look-up
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(window->SQLQuery1.pendingCount(), 0);
}

TEST_F(LookUps, ClosingThePickListChangesNothing)
{
    clickLock(*window);
    const Texts before = columnTexts(*window, 2);
    dialogs.answer([](QDialog &) { vtl::test::press(Qt::Key_Escape); });
    dialogs.answer([](QDialog &dialog) { vtl::test::click(static_cast<vtl::TSearchForm &>(dialog).ToolButton3); });
    vtl::test::doubleClickCell(window->DBGrid1, 0, 2);
    vtl::test::doubleClickCell(window->DBGrid1, 0, 2);
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(columnTexts(*window, 2), before);
    EXPECT_EQ(window->SQLQuery1.pendingCount(), 0);
    EXPECT_EQ(value("select group_concat(code order by id) from t_fix"), "20,10,30");
}

TEST_F(LookUps, PickListWhoseStatementFailsShowsTheServersMessage)
{
    Definition list = lookUpList();
    // The fifth part of the entry names the table the pick list reads, so the server's error comes
    // from the pick list's own statement.
    list.search = ";;t_fix,code,id,id,no_such_table,id,name;";
    window = showUnlocked(list);
    // An empty answer keeps a dialog from waiting should one be shown.
    dialogs.answer([](QDialog &) {});
    vtl::test::doubleClickCell(window->DBGrid1, 0, 2);
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains("no_such_table' doesn't exist")) << messages.errors()[0].toStdString();
    EXPECT_EQ(window->SQLQuery1.pendingCount(), 0);
}

TEST_F(LookUps, RefusedUpdateLeavesTheRowAsItWas)
{
    Definition list = lookUpList();
    // The second part names the column the update sets, which is why the server's error names
    // 'SET'.
    list.search = ";;t_fix,no_such_column,id,id,t_grp,id,name;";
    window = showUnlocked(list);
    const Texts before = columnTexts(*window, 2);
    dialogs.answer([](QDialog &dialog) { vtl::test::click(static_cast<vtl::TSearchForm &>(dialog).ToolButton1); });
    vtl::test::doubleClickCell(window->DBGrid1, 0, 2);
    EXPECT_EQ(texts(messages.errors()), (Texts{"Unknown column 'no_such_column' in 'SET'"}));
    EXPECT_EQ(columnTexts(*window, 2), before);
    EXPECT_EQ(window->SQLQuery1.pendingCount(), 0);
}

TEST_F(LookUps, EntryWithoutSevenPartsSaysSo)
{
    Definition list = lookUpList();
    list.search = ";;t_fix,code,id;";
    window = showUnlocked(list);
    vtl::test::doubleClickCell(window->DBGrid1, 0, 2);
    EXPECT_EQ(texts(messages.errors()), (Texts{"The look-up \"t_fix,code,id\" needs seven parts separated by \",\""}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(LookUps, EmptyListShowsNoPickList)
{
    db().exec("delete from t_fix");
    window->obnovi();
    clickLock(*window);
    // The signal is called directly because an empty grid has no cell to click.
    window->DBGrid1->cellDoubleClicked(2);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace
} // namespace lists::test
