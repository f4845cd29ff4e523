/*
 * Checks what becomes of an edit that was typed but not yet ended when its window goes away.
 * DetailsWindow binds a DBEdit, a DBMemo and a DBGrid to one query and saves the row on each
 * editingDone, counting the saves. Each control's setPendingEditOnHide decides what closing,
 * Escape, accept or hide does with that edit: commit it, running the handler once, or cancel it,
 * leaving the table as it was. Other tests check that a refused save shows the server's text, that
 * destroying a shown window runs no handler, and that a window on top ends nothing.
 */
#include "common/db/query.h"
#include "common/seams/guarded.h"
#include "common/widgets/dbedit.h"
#include "common/widgets/dbgrid.h"
#include "common/widgets/dbmemo.h"
#include "gridfixture.h"
#include "tests/support/gui.h"
#include "tests/support/guitest.h"

#include <QDialog>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <ostream>

namespace {

using namespace vtl::widgets;

// A details dialog whose every control saves its field the moment its editing is done,
// as the settings windows do. The query outlives the window, so that only the window's
// own end keeps a handler from running while it is destroyed.
class DetailsWindow : public QDialog
{
    Q_OBJECT
public:
    // Holds the query and the save counter by reference; both belong to the fixture and must
    // outlive the window.
    DetailsWindow(vtl::db::Query &query, int &saves) : query(query), saves(saves)
    {
        name->setField(&query, "name");
        remark->setField(&query, "remark");
        grid->setQuery(&query);
        // The id column is hidden, so grid column 1 is name, the cell that typePending clicks.
        grid->setColumns({{.title = "Id", .field = "id", .visible = false},
                          {.title = "Name", .field = "name", .width = 200}});
        connect(name, &DBEdit::editingDone, this, &DetailsWindow::edited);
        connect(remark, &DBMemo::editingDone, this, &DetailsWindow::edited);
        connect(grid, &DBGrid::editingDone, this, &DetailsWindow::edited);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(name);
        layout->addWidget(remark);
        layout->addWidget(grid);
    }

    // Counts every call, then edits, posts and applies the row inside vtl::guarded with this
    // window. A refused save surfaces as the single error checked in
    // ASaveRefusedOnClosingShowsTheServersText.
    void edited()
    {
        ++saves;
        vtl::guarded(this, [this] {
            query.edit();
            query.post();
            query.applyUpdates();
        });
    }

    vtl::db::Query &query;
    DBEdit *name = new DBEdit;
    DBMemo *remark = new DBMemo;
    DBGrid *grid = new DBGrid;

private:
    // The fixture's counter, read by the tests after the window is hidden or destroyed.
    int &saves;
};

enum class Control { Edit, Memo, GridCell };
enum class Way { CloseButton, Esc, Accept, Hide };

struct HideCase
{
    const char *name;
    Control control;
    Way way;
    // What the controls do with an unfinished edit when hidden: Commit saves it, and Cancel drops
    // it.
    PendingEdit action;
};

void PrintTo(const HideCase &c, std::ostream *out)
{
    *out << c.name;
}

class PendingEditTest : public vtl::test::GuiTest
{
protected:
    // Builds a one-row table with id 1. The update writes name and remark back, matched on the old
    // id.
    void SetUp() override
    {
        vtl::db::Connection &db = widgetsDatabase().connection();
        db.exec("drop table if exists hide_company");
        db.exec("create table hide_company (id int primary key, name varchar(60), remark text)");
        db.exec("insert into hide_company values (1, 'Vantorel Ltd', 'first line')");
        query.setSql("select id, name, remark from hide_company order by id");
        query.setUpdateSql("update hide_company set name=:name, remark=:remark where id=:OLD_id");
        query.open();
        // Declared after query, so window is destroyed first, as the class comment requires.
        window = std::make_unique<DetailsWindow>(query, saves);
        vtl::test::showWindow(*window);
    }

    /// Types into the control without ending its editing.
    void typePending(Control control)
    {
        // selectAll makes the typed text replace the stored value instead of adding to it.
        switch (control) {
        case Control::Edit:
            vtl::test::focus(window->name);
            window->name->selectAll();
            break;
        case Control::Memo:
            vtl::test::focus(window->remark);
            window->remark->selectAll();
            break;
        case Control::GridCell:
            vtl::test::clickCell(window->grid, 0, 1);
            break;
        }
        vtl::test::type("Typed");
        // Only the grid needs a click to open an editor, so this checks that one opened before the
        // test goes on.
        if (control == Control::GridCell) {
            ASSERT_TRUE(window->grid->isEditing());
        }
    }

    QString stored(const QString &column)
    {
        // Reads the value straight from the table, not through the query.
        return widgetsDatabase().connection().selectValue("select " + column + " from hide_company where id=1").toString();
    }

    vtl::db::Query query{&widgetsDatabase().connection()};
    int saves = 0;
    std::unique_ptr<DetailsWindow> window;
};

class PendingEditOnHide : public PendingEditTest, public ::testing::WithParamInterface<HideCase>
{};

TEST_P(PendingEditOnHide, IsSavedOrTakenBackAsTheControlIsSet)
{
    const HideCase &c = GetParam();
    window->name->setPendingEditOnHide(c.action);
    window->remark->setPendingEditOnHide(c.action);
    window->grid->setPendingEditOnHide(c.action);
    typePending(c.control);
    // Moving into the control ended the editing of the one focused before.
    saves = 0;

    // Escape reaches the dialog's reject; close sends a close event; accept and hide only hide the
    // dialog.
    switch (c.way) {
    case Way::CloseButton: // what the window's close box sends
        window->close();
        break;
    case Way::Esc:
        vtl::test::press(Qt::Key_Escape);
        break;
    case Way::Accept:
        window->accept();
        break;
    case Way::Hide:
        window->hide();
        break;
    }
    ASSERT_FALSE(window->isVisible());

    // Commit means the table holds Typed after exactly one save; Cancel means the table keeps the
    // old value and no save ran.
    const bool commit = c.action == PendingEdit::Commit;
    const QString column = c.control == Control::Memo ? "remark" : "name";
    const QString before = c.control == Control::Memo ? "first line" : "Vantorel Ltd";
    EXPECT_EQ(stored(column), commit ? "Typed" : before);
    EXPECT_EQ(saves, commit ? 1 : 0);
    // Either way, nothing is left pending in the query and the grid's editor is closed.
    EXPECT_EQ(query.pendingCount(), 0);
    EXPECT_FALSE(window->grid->isEditing());
    EXPECT_TRUE(messages.messages.isEmpty());

    // Shown again, the controls show what is stored; nothing is pending any more.
    vtl::test::showWindow(*window);
    EXPECT_EQ(window->name->text(), stored("name"));
    EXPECT_EQ(window->remark->toPlainText(), stored("remark"));
    window->hide();
    // Hiding again saves nothing more, because the first hide ended the pending edit.
    EXPECT_EQ(saves, commit ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, PendingEditOnHide,
    ::testing::Values(HideCase{"EditCloseButton", Control::Edit, Way::CloseButton, PendingEdit::Commit},
                      HideCase{"EditEsc", Control::Edit, Way::Esc, PendingEdit::Commit},
                      HideCase{"EditAccept", Control::Edit, Way::Accept, PendingEdit::Commit},
                      HideCase{"EditCancelled", Control::Edit, Way::CloseButton, PendingEdit::Cancel},
                      HideCase{"MemoEsc", Control::Memo, Way::Esc, PendingEdit::Commit},
                      HideCase{"MemoHide", Control::Memo, Way::Hide, PendingEdit::Commit},
                      HideCase{"MemoCancelled", Control::Memo, Way::Esc, PendingEdit::Cancel},
                      HideCase{"GridCellCloseButton", Control::GridCell, Way::CloseButton, PendingEdit::Commit},
                      HideCase{"GridCellHide", Control::GridCell, Way::Hide, PendingEdit::Commit},
                      HideCase{"GridCellCancelled", Control::GridCell, Way::CloseButton, PendingEdit::Cancel}),
    [](const auto &info) { return std::string(info.param.name); });

// A check constraint makes the server refuse Typed. Closing commits the pending edit and the save
// fails, so exactly one error naming the constraint is shown and the table keeps the old name.
TEST_F(PendingEditTest, ASaveRefusedOnClosingShowsTheServersText)
{
    widgetsDatabase().connection().exec("alter table hide_company add constraint no_typed check (name <> 'Typed')");
    typePending(Control::Edit);
    window->close();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains("no_typed")) << messages.errors()[0].toStdString();
    EXPECT_EQ(stored("name"), "Vantorel Ltd");
}

// Destroying a window that is still shown runs none of its handlers: they are gone.
TEST_F(PendingEditTest, AWindowDestroyedWhileShownSavesNothing)
{
    // Each control in turn holds typed text when reset() destroys the window, and saves stays 0.
    // cancelUpdates clears the query before a fresh window is built and shown.
    for (const Control control : {Control::Edit, Control::Memo, Control::GridCell}) {
        typePending(control);
        saves = 0;
        window.reset();
        EXPECT_EQ(saves, 0);
        query.cancelUpdates();
        window = std::make_unique<DetailsWindow>(query, saves);
        vtl::test::showWindow(*window);
    }
    EXPECT_EQ(stored("name"), "Vantorel Ltd");
    EXPECT_EQ(stored("remark"), "first line");
}

// A second shown window takes activation only: the edit keeps its text and no save runs.
TEST_F(PendingEditTest, AnotherWindowOnTopEndsNoEditing)
{
    typePending(Control::Edit);
    saves = 0;
    {
        QWidget box;
        vtl::test::showWindow(box);
    }
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(window->name->text(), "Typed");
}

} // namespace

#include "test_pendingedit.moc"
