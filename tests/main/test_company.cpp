#include "main/forms.h"
#include "main/tcompanyform.h"
#include "tests/main/programfixture.h"
#include "tests/support/gui.h"

#include <QApplication>

namespace vantorel::test {
namespace {

class Company : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        db().exec("update vtl_company set reg_n='123456789', person='Old Person'");
        writeConfig();
        addUser(5, "Maria", "x");
        start();
        login("Maria", "x");
        vtl::test::showWindow(*CompanyForm);
    }

    void TearDown() override
    {
        CompanyForm->hide();
        ProgramTest::TearDown();
    }

    static void enter(QWidget *field, const QString &text)
    {
        vtl::test::focus(field);
        vtl::test::press(Qt::Key_A, Qt::ControlModifier);
        vtl::test::type(text + u'\n');
    }
};

// A registration number longer than its column is refused naming the field, and the field
// shows what is stored again; the contact person changed afterwards is stored, and what the
// window shows is what the database holds.
TEST_F(Company, ARefusedFieldNeverBlocksTheNextChange)
{
    TCompanyForm &form = *CompanyForm;
    enter(form.bulstat, QString(23, u'9'));
    EXPECT_EQ(messages.errors(),
              QStringList{"Company Registration Number: the text is too long for this field.\n\n"
                          "Data too long for column 'reg_n' at row 1"});
    EXPECT_EQ(form.bulstat->text(), "123456789");
    EXPECT_EQ(QApplication::focusWidget(), form.fname);

    enter(form.mol, "Ivan Petrov");
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(db().selectValue("select concat(reg_n, '/', person) from vtl_company").toString(),
              "123456789/Ivan Petrov");
    EXPECT_EQ(form.mol->text(), "Ivan Petrov");
    EXPECT_EQ(form.bulstat->text(), "123456789");
}

} // namespace
} // namespace vantorel::test
