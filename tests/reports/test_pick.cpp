#include "tests/reports/printers.h"
#include "tests/reports/reportdeskfixture.h"

#include "reports/reportdesk/tform2.h"
#include "reports/reportdesk/tform3.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace reportdesk::test {
namespace {

// A list table of the test's own: two rows share a name.
class PickTest : public ReportdeskTest
{
protected:
    void SetUp() override
    {
        ReportdeskTest::SetUp();
        db().exec(QStringLiteral("create or replace table t_pick (id int primary key, name varchar(40), code varchar(5))"));
        db().exec(QStringLiteral("insert into t_pick values (1, 'One', 'a'), (11, 'Twin', 'b'), (12, 'Twin', 'c'),"
                                 " (20, 'Twenty', 'd')"));
    }

    std::unique_ptr<TForm1> openList(const QString &query)
    {
        TestDefinition d;
        d.query = query;
        d.capt = QStringLiteral("Name,Id");
        d.typ = QStringLiteral("C,N");
        d.sum = QStringLiteral("0,0");
        auto window = open(d);
        EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
        window->autoBox->setChecked(true);
        return window;
    }

    static QString pageText(const TForm1 &window) { return QString::fromUtf8(pageOf(window)); }

    /// Double-clicks the list row of an id.
    static void doubleClickId(PickDialog &dialog, qint64 id)
    {
        ASSERT_TRUE(dialog.SQLQuery1.locate(QStringLiteral("id"), id)) << id;
        vtl::test::doubleClickCell(dialog.DBGrid1, dialog.SQLQuery1.recNo(), 1);
    }
};

// Enter picks the current row: its id is the placeholder's value, its name the row's text,
// the filters are kept for the next showing; with Automatic the report runs again.
TEST_F(PickTest, SinglePick)
{
    auto window = openList(QStringLiteral("select name, id from t_pick where {db_t_pick} = -1 or id = {db_t_pick}"));
    ASSERT_EQ(window->variables.size(), 1);
    EXPECT_EQ(pageText(*window).count(QLatin1String("<tr>")), 5);
    dialogs.answer([](QDialog &dialog) {
        auto &pick = static_cast<TForm2 &>(dialog);
        EXPECT_EQ(QApplication::focusWidget(), pick.Edit2);
        vtl::test::type(QStringLiteral("Twe"));
        EXPECT_EQ(pick.SQLQuery1.recordCount(), 1);
        vtl::test::press(Qt::Key_Return);
    });
    window->StringGrid1Click(0);
    EXPECT_EQ(dialogs.shown, QStringList{"reportdesk::TForm2"});
    EXPECT_EQ(window->variables[0].value, QStringLiteral("20"));
    EXPECT_EQ(window->variables[0].text, QStringLiteral("Twenty"));
    EXPECT_EQ(window->variables[0].nameFilter, QStringLiteral("Twe"));
    EXPECT_EQ(pageText(*window).count(QLatin1String("<tr>")), 2);
    EXPECT_EQ(window->StringGrid1->item(0, 0)->text(), QStringLiteral("20"));

    // The next showing starts with the kept filters; Esc changes nothing.
    dialogs.answer([](QDialog &dialog) {
        auto &pick = static_cast<TForm2 &>(dialog);
        EXPECT_EQ(pick.Edit2->text(), QStringLiteral("Twe"));
        vtl::test::type(QStringLiteral("x"));
        vtl::test::press(Qt::Key_Escape);
    });
    window->StringGrid1Click(0);
    EXPECT_EQ(window->variables[0].value, QStringLiteral("20"));
    EXPECT_EQ(window->variables[0].nameFilter, QStringLiteral("Twe"));

    // An empty list writes nothing back, not even the filters; an id filter is a prefix.
    dialogs.answer([](QDialog &dialog) {
        auto &pick = static_cast<TForm2 &>(dialog);
        vtl::test::typeInto(pick.Edit2, QStringLiteral("Nobody"));
        EXPECT_TRUE(pick.SQLQuery1.isEmpty());
        vtl::test::press(Qt::Key_Return);
    });
    window->StringGrid1Click(0);
    EXPECT_EQ(window->variables[0].nameFilter, QStringLiteral("Twe"));
    dialogs.answer([](QDialog &dialog) {
        auto &pick = static_cast<TForm2 &>(dialog);
        pick.Edit2->clear();
        vtl::test::typeInto(pick.Edit1, QStringLiteral("1"));
        EXPECT_EQ(pick.SQLQuery1.recordCount(), 3);
        // Down goes to the list; a letter typed there goes on in the name filter.
        vtl::test::press(Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), pick.DBGrid1);
        vtl::test::type(QStringLiteral("O"));
        EXPECT_EQ(QApplication::focusWidget(), pick.Edit2);
        EXPECT_EQ(pick.Edit2->text(), QStringLiteral("O"));
        vtl::test::doubleClickCell(pick.DBGrid1, 0, 1);
    });
    window->StringGrid1Click(0);
    EXPECT_EQ(window->variables[0].value, QStringLiteral("1"));
    EXPECT_EQ(window->variables[0].idFilter, QStringLiteral("1"));
}

// A row reached with the keyboard opens its own pick dialog with Enter or F2, as a click
// does; what is picked there goes into that row and, with Automatic, into the page.
TEST_F(PickTest, KeysOpenThePickDialogOfTheRowReached)
{
    auto window = openList(QStringLiteral("select name, id from t_pick where {db_t_pick} in (-1, id) and id in ({cb_t_pick}, id)"));
    ASSERT_EQ(window->variables.size(), 2);
    vtl::test::showWindow(*window);
    vtl::test::focus(window->StringGrid1);
    vtl::test::press(Qt::Key_Home, Qt::ControlModifier);

    struct KeyCase
    {
        Qt::Key move;
        Qt::Key open;
        const char *dialog;
    };
    const KeyCase cases[] = {{Qt::Key_Down, Qt::Key_Return, "reportdesk::TForm3"},
                             {Qt::Key_Up, Qt::Key_Enter, "reportdesk::TForm2"},
                             {Qt::Key_Down, Qt::Key_F2, "reportdesk::TForm3"}};
    for (const KeyCase &c : cases) {
        dialogs.shown.clear();
        dialogs.answer([](QDialog &dialog) { dialog.reject(); });
        vtl::test::press(c.move);
        vtl::test::press(c.open);
        EXPECT_EQ(dialogs.shown, QStringList{QString::fromLatin1(c.dialog)}) << c.open;
    }

    vtl::test::press(Qt::Key_Up);
    dialogs.answer([](QDialog &dialog) {
        vtl::test::typeInto(static_cast<TForm2 &>(dialog).Edit2, QStringLiteral("Twe"));
        vtl::test::press(Qt::Key_Return);
    });
    vtl::test::press(Qt::Key_F2);
    EXPECT_EQ(window->variables[0].value, QStringLiteral("20"));
    EXPECT_EQ(window->StringGrid1->item(0, 1)->text(), QStringLiteral("Twenty"));
    EXPECT_EQ(pageText(*window).count(QLatin1String("<tr>")), 2);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// A table the database does not hold: no statement, an empty list, the value stays.
TEST_F(PickTest, UnknownTable)
{
    auto window = openList(QStringLiteral("select name, id from t_pick where {db_no_such_table} = -1"));
    dialogs.answer([](QDialog &dialog) {
        auto &pick = static_cast<TForm2 &>(dialog);
        EXPECT_FALSE(pick.SQLQuery1.isOpen());
        vtl::test::type(QStringLiteral("a"));
        vtl::test::press(Qt::Key_Return);
    });
    window->StringGrid1Click(0);
    EXPECT_EQ(window->variables[0].value, QStringLiteral("-1"));
    EXPECT_TRUE(messages.errors().isEmpty());
}

// Toggles write the row at once: ids delimited so that removing one never touches another,
// names in braces; the selection table follows; with Automatic every toggle runs the report.
TEST_F(PickTest, MultiPick)
{
    auto window = openList(QStringLiteral("select name, id from t_pick where id in ({cb_t_pick}) or '{cb_t_pick}' = '-1'"));
    ASSERT_EQ(window->variables.size(), 1);
    EXPECT_EQ(window->variables[0].text, QStringLiteral("Select"));
    dialogs.answer([this, &window](QDialog &dialog) {
        auto &pick = static_cast<TForm3 &>(dialog);
        ASSERT_EQ(pick.SQLQuery1.recordCount(), 4);
        doubleClickId(pick, 1);
        EXPECT_EQ(window->variables[0].value, QStringLiteral("-1,1 "));
        EXPECT_EQ(pageText(*window).count(QLatin1String("<tr>")), 2);
        doubleClickId(pick, 11);
        EXPECT_EQ(pageText(*window).count(QLatin1String("<tr>")), 3);
        doubleClickId(pick, 1);
        EXPECT_EQ(pick.SQLQuery1.field(QStringLiteral("selected")).toInt(), 0);
        vtl::test::typeInto(pick.Edit2, QStringLiteral("Tw"));
        vtl::test::press(Qt::Key_Escape);
    });
    window->StringGrid1Click(0);
    EXPECT_EQ(window->variables[0].value, QStringLiteral("-1,11 "));
    EXPECT_EQ(window->variables[0].text, QStringLiteral("Select<br>{Twin}"));
    EXPECT_EQ(window->StringGrid1->item(0, 1)->text(), QStringLiteral("Select<br>{Twin}"));
    // Esc keeps the picks, not the filters.
    EXPECT_EQ(window->variables[0].nameFilter, QString());
    EXPECT_TRUE(pageText(*window).contains(QLatin1String("<td align=right>11</td>")));
    EXPECT_FALSE(pageText(*window).contains(QLatin1String("<td align=right>1</td>")));

    // Shown again, the earlier pick is ticked; a click on the box toggles; removing one of
    // two equal names removes both from the text, the ids stay right.
    dialogs.answer([this](QDialog &dialog) {
        auto &pick = static_cast<TForm3 &>(dialog);
        ASSERT_TRUE(pick.SQLQuery1.locate(QStringLiteral("id"), 11));
        EXPECT_EQ(pick.SQLQuery1.field(QStringLiteral("selected")).toInt(), 1);
        ASSERT_TRUE(pick.SQLQuery1.locate(QStringLiteral("id"), 12));
        vtl::test::clickCell(pick.DBGrid1, pick.SQLQuery1.recNo(), 2);
        EXPECT_EQ(pick.SQLQuery1.field(QStringLiteral("selected")).toInt(), 1);
        doubleClickId(pick, 12);
        vtl::test::typeInto(pick.Edit2, QStringLiteral("T"));
        pick.ToolButton3->click();
    });
    window->StringGrid1Click(0);
    EXPECT_EQ(window->variables[0].value, QStringLiteral("-1,11 "));
    EXPECT_EQ(window->variables[0].text, QStringLiteral("Select"));
    // Toggles set picked, so Close keeps the filters.
    EXPECT_EQ(window->variables[0].nameFilter, QStringLiteral("T"));
    EXPECT_EQ(window->MySQL51.selectValue(QStringLiteral("select group_concat(id order by id) from t_pick where selected=1")).toString(),
              QStringLiteral("11"));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// Once the multi-pick dialog was shown, the selection table hides the list table on the
// window's connection: reading another of its columns fails with the server's message.
TEST_F(PickTest, SelectionTableHidesTheListTable)
{
    auto window = openList(QStringLiteral("select code, id from t_pick where '{cb_t_pick}' <> ''"));
    dialogs.answer([](QDialog &dialog) { static_cast<QDialog &>(dialog).reject(); });
    window->StringGrid1Click(0);
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first().contains(QLatin1String("Unknown column 'code'"))) << messages.errors().first().toStdString();
}

} // namespace
} // namespace reportdesk::test
