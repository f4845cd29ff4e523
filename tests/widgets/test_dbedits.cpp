/*
 * Tests data-aware edits on a details window where each field is saved the moment its editing
 * ends. The fixture recreates a two-row company table. It binds a line edit to name, another to
 * vat through a buddy label, and a memo to remark, each sending editingDone to a save that counts
 * itself. The tests check that the edits follow the query's current row, that typed text is
 * written back, that text the field cannot hold is refused, and how a plain number edit reads its
 * value.
 */
#include "common/db/query.h"
#include "common/seams/guarded.h"
#include "common/widgets/dbedit.h"
#include "common/widgets/dbmemo.h"
#include "common/widgets/numberedit.h"
#include "gridfixture.h"
#include "tests/support/gui.h"
#include "tests/support/guitest.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

using namespace vtl::widgets;
using vtl::test::press;
using vtl::test::type;
using vtl::test::typeInto;

// A details window: each field is saved the moment its editing is done.
class DataEdits : public vtl::test::GuiTest
{
protected:
    void SetUp() override
    {
        vtl::db::Connection &db = widgetsDatabase().connection();
        db.exec("drop table if exists edit_company");
        db.exec("create table edit_company (id int primary key, name varchar(60), vat decimal(5,2), remark text)");
        db.exec("insert into edit_company values (1, 'Vantorel Ltd', 20, 'first line'), (2, 'Други ООД', 9, null)");
        query.setSql("select id, name, vat, remark from edit_company order by id");
        query.setUpdateSql("update edit_company set name=:name, vat=:vat, remark=:remark where id=:OLD_id");
        query.open();

        name->setField(&query, "name");
        // The field is named in upper case while the column is vat, and the tests expect it to
        // bind anyway.
        vat->setField(&query, "VAT");
        remark->setField(&query, "remark");
        for (auto *edit : {name, vat})
            QObject::connect(edit, &Edit::editingDone, edit, [this] { edited(); });
        QObject::connect(remark, &DBMemo::editingDone, remark, [this] { edited(); });

        // The label gives the field its name in messages: "&VAT %:" appears as "VAT %" in the
        // refusal text.
        vatLabel->setBuddy(vat);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(name);
        layout->addWidget(vatLabel);
        layout->addWidget(vat);
        layout->addWidget(remark);
        vtl::test::showWindow(window);
    }

    // Counts first, so a test sees that editingDone fired even if the save then fails.
    void edited()
    {
        ++saves;
        vtl::guarded(&window, [this] {
            query.edit();
            query.post();
            query.applyUpdates();
        });
    }

    // The column is put into the SQL text, while the id is bound as the named parameter :ID.
    QVariant stored(const QString &column, int id)
    {
        return widgetsDatabase().connection().selectValue(
            QStringLiteral("select %1 from edit_company where id=:ID").arg(column), {{"ID", id}});
    }

    // Declared before the window, so the window destroys the edits before the query they are bound
    // to.
    vtl::db::Query query{&widgetsDatabase().connection()};
    int saves = 0;
    QWidget window;
    DBEdit *name = new DBEdit;
    QLabel *vatLabel = new QLabel("&VAT %:");
    DBEdit *vat = new DBEdit;
    DBMemo *remark = new DBMemo;
};

TEST_F(DataEdits, ShowTheFieldsOfTheCurrentRowAndFollowTheCursor)
{
    EXPECT_EQ(name->text(), "Vantorel Ltd");
    // decimal(5,2) values show with two decimals.
    EXPECT_EQ(vat->text(), "20.00");
    EXPECT_EQ(remark->toPlainText(), "first line");
    query.next();
    EXPECT_EQ(name->text(), "Други ООД");
    EXPECT_EQ(vat->text(), "9.00");
    EXPECT_EQ(remark->toPlainText(), "");
    // With the query closed there is no current row, and the edit shows an empty text.
    query.close();
    EXPECT_EQ(name->text(), "");
}

TEST_F(DataEdits, TypedTextGoesIntoTheRowBeforeEditingDoneSavesIt)
{
    name->clear();
    typeInto(name, "Vantorel AD");
    press(Qt::Key_Return);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(stored("name", 1), QVariant("Vantorel AD"));

    vtl::test::focus(remark);
    // Moving focus to another field counts as ending the first field's editing even when nothing
    // changed, so the count rises to two.
    EXPECT_EQ(saves, 2) << "leaving a field ends its editing, changed or not";
    // Ctrl+End puts the cursor after the memo's existing text, so the typed line is appended.
    press(Qt::Key_End, Qt::ControlModifier);
    type("\nsecond line");
    vtl::test::focus(vat);
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(stored("remark", 1), QVariant("first line\nsecond line"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(DataEdits, TextTheFieldCannotHoldIsRefusedAndTheStoredValueShownAgain)
{
    vat->clear();
    typeInto(vat, "twenty");
    const int before = saves;
    press(Qt::Key_Return);
    // The refused text shows exactly one error message, and the edit shows the stored value again.
    EXPECT_EQ(messages.errors(), QStringList{"\"twenty\" is not a valid number for VAT %."});
    EXPECT_EQ(vat->text(), "20.00");
    EXPECT_EQ(saves, before) << "a refused text ends the editing without editingDone";
    EXPECT_EQ(stored("vat", 1).toString(), "20.00");
}

TEST(NumberEdit, ValueIsTheTrimmedTextReadWithAPointAndZeroForNoNumber)
{
    NumberEdit edit;
    // Only a point is read as a decimal separator: "12,5" is no number and reads 0, just like
    // letters or empty text. Surrounding blanks are trimmed first.
    const QList<QPair<QString, double>> cases{{" 12.5 ", 12.5}, {"-3", -3}, {"12,5", 0}, {"abc", 0}, {"", 0}};
    for (const auto &[text, value] : cases) {
        edit.setText(text);
        EXPECT_EQ(edit.value(), value) << text.toStdString();
    }
    edit.setValue(2.5);
    EXPECT_EQ(edit.text(), "2.5");
}

} // namespace
