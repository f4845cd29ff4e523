/*
 * For each case, this test types into one field of the company or options window and leaves the
 * window by its Close button, Esc or the close box, without first ending the field's editing. It
 * then checks that the vtl_company column holds the value the window's rule gives, that no message
 * appeared, and that reopening shows the stored value. LeavingCase holds functions rather than
 * widget pointers, so the menu item, window and field are looked up only when called inside the
 * test, after start.
 */
#include "main/forms.h"
#include "main/tcompanyform.h"
#include "main/tmainform.h"
#include "main/toptionsform.h"
#include "tests/main/programfixture.h"
#include "tests/settings/retype.h"

#include <QAction>
#include <functional>
#include <ostream>

namespace vantorel::test {
namespace {

enum class Leave { CloseButton, Esc, CloseBox };

// A value typed into a field of a window that saves each field by itself, and the
// window left before the field's editing ended.
struct LeavingCase
{
    const char *name;
    std::function<QAction *()> menuItem;
    std::function<QDialog *()> window;
    std::function<QLineEdit *()> field;
    const char *typed;
    Leave leave;
    const char *column;
    const char *stored; ///< the window's rule: every field is saved when its editing ends
};

// GoogleTest uses this to print the parameter in failure output, so it shows the case name instead
// of raw bytes.
void PrintTo(const LeavingCase &c, std::ostream *out)
{
    *out << c.name;
}

QAction *companyItem() { return MainForm->FirmaMenu; }
QAction *optionsItem() { return MainForm->OptionsMenu; }
QDialog *companyWindow() { return CompanyForm; }
QDialog *optionsWindow() { return OptionsForm; }
QLineEdit *companyPhone() { return CompanyForm->b_klon1; }
QLineEdit *companyName() { return CompanyForm->fname; }
QLineEdit *optionsVat() { return OptionsForm->DBEdit1; }

// Both windows name their close button "CloseBtn", so one lookup serves every case.
QToolButton *closeButtonOf(QDialog *window)
{
    return window->findChild<QToolButton *>("CloseBtn");
}

class LeavingAWindow : public ProgramTest, public ::testing::WithParamInterface<LeavingCase>
{};

TEST_P(LeavingAWindow, StoresTheTypedValueAsTheWindowsRuleSays)
{
    const LeavingCase &c = GetParam();
    // The row is reset for each case to tel 0888, name Old Ltd and vat 20, so the stored value can
    // only come from the typing.
    db().exec("update vtl_company set name='Old Ltd', tel='0888', vat=20");
    writeConfig();
    start();
    login("Administrator", "");

    bool closed = false;
    dialogs.answer([&](QDialog &) {
        retype(c.field(), c.typed);
        switch (c.leave) {
        case Leave::CloseButton:
            vtl::test::click(closeButtonOf(c.window()));
            break;
        case Leave::Esc:
            vtl::test::press(Qt::Key_Escape);
            break;
        case Leave::CloseBox:
            c.window()->close();
            break;
        }
        // This is read inside the answer, right after leaving, so it tells whether that action
        // closed the window.
        closed = !c.window()->isVisible();
    });
    c.menuItem()->trigger();

    EXPECT_TRUE(closed);
    // The case's column name is pasted into the query; vat typed as "7" reads back as "7.00".
    EXPECT_EQ(db().selectValue(QString("select %1 from vtl_company").arg(c.column)).toString(), c.stored);
    EXPECT_TRUE(messages.messages.isEmpty());
    // Opened again, the window shows what is stored.
    dialogs.answer([&](QDialog &) { EXPECT_EQ(c.field()->text(), c.stored); });
    c.menuItem()->trigger();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LeavingAWindow,
    ::testing::Values(
        LeavingCase{"CompanyPhoneByClose", companyItem, companyWindow, companyPhone, "0777", Leave::CloseButton, "tel", "0777"},
        LeavingCase{"CompanyPhoneByEsc", companyItem, companyWindow, companyPhone, "0777", Leave::Esc, "tel", "0777"},
        LeavingCase{"CompanyNameByCloseBox", companyItem, companyWindow, companyName, "New Ltd", Leave::CloseBox, "name",
                    "New Ltd"},
        LeavingCase{"OptionsVatByClose", optionsItem, optionsWindow, optionsVat, "7", Leave::CloseButton, "vat", "7.00"},
        LeavingCase{"OptionsVatByEsc", optionsItem, optionsWindow, optionsVat, "7", Leave::Esc, "vat", "7.00"},
        LeavingCase{"OptionsVatByCloseBox", optionsItem, optionsWindow, optionsVat, "9.5", Leave::CloseBox, "vat", "9.50"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vantorel::test
