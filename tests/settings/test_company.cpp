/*
 * Drives the company details window through its Settings menu item as a user would, and checks
 * what reaches the vtl_company row. SetUp writes known values into that row before the program
 * starts, so each test begins from the same data. open registers the user's actions as the answer
 * to the dialog and then triggers the menu item, so those actions and their checks run while the
 * window is shown. row and column read the table directly, so they see what was stored rather than
 * what the form displays.
 */
#include "main/forms.h"
#include "main/tcompanyform.h"
#include "main/tmainform.h"
#include "tests/main/programfixture.h"
#include "tests/settings/retype.h"

#include <QApplication>

namespace vantorel::test {
namespace {

class CompanyTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The row is set before start, so the window's first reading sees these values; vat=20
        // reads back as "vat=20.00" in row().
        db().exec("update vtl_company set name='Old Ltd', reg_n='111', vat_n='BG111', address='Sofia', person='Ivan', "
                  "b_acc='BG00', b_id='BIC1', b_name='Bank One', tel='0888', vat=20");
        writeConfig();
        start();
        login("Administrator", "");
    }

    /// Opens the window from the Settings menu and plays the user.
    void open(const std::function<void()> &play)
    {
        // The answer is registered before the trigger because the dialog opens during the trigger,
        // and the answer is what plays the user there.
        dialogs.answer([&](QDialog &) { play(); });
        MainForm->FirmaMenu->trigger();
    }

    /// The company's row as "column=value" texts.
    static QStringList row()
    {
        // Values come in the table's column order, for example "tel=0888", so two snapshots
        // compare equal only if every column matches.
        vtl::db::Query query(&db());
        query.setSql("select * from vtl_company");
        query.open();
        QStringList values;
        for (int i = 0; i < query.fieldCount(); ++i)
            values.append(query.fieldName(i) + "=" + query.field(i).toString());
        return values;
    }

    static QString column(const QString &name)
    {
        // The name is pasted into the SQL text, so callers pass only a literal column name.
        return db().selectValue("select " + name + " from vtl_company").toString();
    }
};

TEST_F(CompanyTest, ShowsAnotherProgramsChangeOnReopening)
{
    open([&] { EXPECT_EQ(CompanyForm->fname->text(), "Old Ltd"); });
    // The row changes outside the form between the two openings, so the second check proves the
    // window rereads the row each time it opens.
    db().exec("update vtl_company set name='New Ltd', tel='0999'");
    open([&] {
        EXPECT_EQ(CompanyForm->fname->text(), "New Ltd");
        EXPECT_EQ(CompanyForm->b_klon1->text(), "0999");
        EXPECT_TRUE(CompanyForm->bulstat->hasFocus());
    });
}

// The VAT rate changed meanwhile by the options dialog survives a saved field.
TEST_F(CompanyTest, PhoneAloneIsStoredAndVatIsLeftAlone)
{
    // The snapshot is taken before opening, and only two entries are edited later, so any other
    // column the save touches makes the final comparison fail.
    QStringList expected = row();
    open([&] {
        // VAT changes while the window is open, as if another dialog wrote it, so the save must
        // not write back the 20 read at opening.
        db().exec("update vtl_company set vat=7.5");
        retype(CompanyForm->b_klon1, "+359 2 123 'x'");
        vtl::test::press(Qt::Key_Return);
        EXPECT_TRUE(CompanyForm->b_klon1->hasFocus()) << "Enter in Phone does not move on";
        expected.replaceInStrings("tel=0888", "tel=+359 2 123 'x'");
        // 7.5 reads back with two decimals, "7.50".
        expected.replaceInStrings("vat=20.00", "vat=7.50");
        EXPECT_EQ(row(), expected) << "stored at Enter, before the window closes";
    });
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(CompanyTest, EnterGoesAlongTheChainAndLeavingAFieldSavesIt)
{
    open([&] {
        QStringList order;
        vtl::test::focus(CompanyForm->bulstat);
        vtl::test::type("222");
        // Eight Enters starting from bulstat visit the seven other fields and then wrap back to
        // bulstat.
        for (int i = 0; i < 8; ++i) {
            vtl::test::press(Qt::Key_Return);
            order.append(QApplication::focusWidget()->objectName());
        }
        EXPECT_EQ(order, QStringList({"fname", "dan_n", "adres", "mol", "b_smetka", "b_kod", "b_klon", "bulstat"}));
        // reg_n is already stored because the first Enter ended the editing of bulstat.
        EXPECT_EQ(column("reg_n"), "222");
        vtl::test::typeInto(CompanyForm->adres, ", Vitosha 1");
        // Moving the focus away from adres ends its editing, which is the moment address is
        // stored.
        vtl::test::focus(CompanyForm->mol);
        EXPECT_EQ(column("address"), "Sofia, Vitosha 1");
        vtl::test::press(Qt::Key_Escape);
        EXPECT_FALSE(CompanyForm->isVisible());
    });
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(CompanyTest, DatabaseErrorOnSavingShowsTheServersText)
{
    open([&] {
        // Narrowing tel to five characters makes the server refuse the ten-character phone, so the
        // message must carry the server's text naming the column.
        db().exec("alter table vtl_company modify tel varchar(5) not null default ''");
        retype(CompanyForm->b_klon1, "0123456789");
        vtl::test::press(Qt::Key_Return);
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].text.contains("tel")) << messages.messages[0].text.toStdString();
    });
    db().exec("alter table vtl_company modify tel varchar(50) not null default ''");
    // The width is restored first, and tel still reads 0888 because the refused update changed
    // nothing.
    EXPECT_EQ(column("tel"), "0888");
}

} // namespace
} // namespace vantorel::test
