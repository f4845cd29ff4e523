/*
 * Tests the edit widgets in a window holding an Edit and a DateEdit. The tests cover when
 * editingDone fires and that another window on top ends nothing. They also cover how a date is
 * typed, cleared or picked from the calendar popup, how an impossible or missing date is refused
 * with a message naming the field, and that read-only hides the calendar button. fieldCaption is
 * checked for the order in which it takes a field's name, and ButtonEdit for reporting its button.
 */
#include "common/widgets/buttonedit.h"
#include "common/widgets/dateedit.h"
#include "common/widgets/edit.h"
#include "common/widgets/fieldcaption.h"
#include "tests/support/gui.h"
#include "tests/support/guitest.h"

#include <QAction>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace vtl::widgets;
using vtl::test::press;
using vtl::test::typeInto;

// A window with two edits, so that the focus has somewhere to go.
class EditWindow : public vtl::test::GuiTest
{
protected:
    // Both edits are created without a parent; the layout makes window their parent, and window
    // deletes them.
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(date);
        vtl::test::showWindow(window);
    }
    QWidget window;
    Edit *first = new Edit;
    DateEdit *date = new DateEdit;
};

// editingDone fires on Return and again on every focus exit, whether or not the text changed in
// between.
TEST_F(EditWindow, EditingDoneFiresOnEnterAndOnLeavingTheFieldChangedOrNot)
{
    QSignalSpy done(first, &Edit::editingDone);
    typeInto(first, "12");
    press(Qt::Key_Return);
    EXPECT_EQ(done.count(), 1);
    vtl::test::focus(date);
    EXPECT_EQ(done.count(), 2) << "leaving without a change still ends the editing";
    vtl::test::focus(first);
    vtl::test::focus(date);
    EXPECT_EQ(done.count(), 3);
}

// Showing another top-level window takes activation but leaves first as the window's focus widget,
// so no editingDone fires, and first still has focus when the window returns.
TEST_F(EditWindow, AWindowOnTopDoesNotEndTheEditing)
{
    QSignalSpy done(first, &Edit::editingDone);
    vtl::test::focus(first);
    QWidget other;
    vtl::test::showWindow(other);
    EXPECT_EQ(done.count(), 0);
    vtl::test::showWindow(window);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(done.count(), 0);
}

// Typed dates must be real days: 2024-02-29 exists, while 2023-02-29 leaves the date null. The
// calendar opens on the field's date, and a click puts the picked date in the text and returns
// focus to the field without editingDone.
TEST_F(EditWindow, DateMayBeEmptyTypedOrPickedFromTheCalendar)
{
    EXPECT_TRUE(date->date().isNull());
    typeInto(date, "2024-02-29");
    EXPECT_EQ(date->date(), QDate(2024, 2, 29));
    date->clear();
    typeInto(date, "2023-02-29");
    EXPECT_TRUE(date->date().isNull()) << "no such day";
    date->setDate({});
    EXPECT_EQ(date->text(), "");

    date->setDate(QDate(2024, 1, 10));
    QSignalSpy done(date, &Edit::editingDone);
    date->button()->trigger();
    QCalendarWidget *calendar = date->calendar();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 1, 10));
    calendar->setSelectedDate(QDate(2024, 1, 20));
    // Emitted by hand, because setSelectedDate alone does not emit clicked.
    emit calendar->clicked(QDate(2024, 1, 20));
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(date->text(), "2024-01-20");
    EXPECT_TRUE(date->hasFocus());
    EXPECT_EQ(done.count(), 0) << "the editing ends when the field is left";
}

// A typed text that is no date, or no text where a date is needed, ends no editing: the
// message names the field by its label and the text stays to be put right.
TEST_F(EditWindow, AnImpossibleOrMissingDateIsRefusedNamingTheField)
{
    // The buddy label gives the field its name, Exp.Date, without the colon.
    auto *label = new QLabel("Exp.Date:", &window);
    label->setBuddy(date);
    QSignalSpy done(date, &Edit::editingDone);
    typeInto(date, "2026-99-99");
    press(Qt::Key_Return);
    vtl::test::focus(first);
    // Two identical errors, one from Return and one from leaving the field.
    EXPECT_EQ(messages.errors(), QStringList(2, "\"2026-99-99\" is not a valid date for Exp.Date."));
    EXPECT_EQ(date->text(), "2026-99-99");
    EXPECT_EQ(done.count(), 0);

    // Once cleared, the field can be left without any message, and editingDone fires.
    date->clear();
    vtl::test::focus(date);
    vtl::test::focus(first);
    EXPECT_EQ(done.count(), 1) << "an empty date is no date, which the field allows";

    messages.messages.clear();
    // With empty dates disallowed, refusal() returns the text of the message without showing it.
    // With no buddy, the field is called "this field".
    date->setEmptyAllowed(false);
    EXPECT_EQ(date->refusal(), "Exp.Date needs a date.");
    label->setBuddy(nullptr);
    date->setText("31.12.2024");
    EXPECT_EQ(date->refusal(), "\"31.12.2024\" is not a valid date for this field.");
    date->setDate(QDate(2024, 12, 31));
    EXPECT_EQ(date->refusal(), std::nullopt);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A read-only date shows no button that would do nothing; editable again, it has it.
TEST_F(EditWindow, ReadOnlyDateOpensNoCalendar)
{
    date->setReadOnly(true);
    EXPECT_FALSE(date->button()->isVisible());
    // Even when triggered directly, the button opens nothing while the date is read-only.
    date->button()->trigger();
    EXPECT_FALSE(date->calendar()->isVisible());
    date->setReadOnly(false);
    EXPECT_TRUE(date->button()->isVisible());
}

// Each source overrides the one before it: the group box title, then the tool tip, then the buddy
// label with its '&' and trailing colon dropped. A field with none of them is "this field".
TEST(FieldCaption, IsTheBuddyLabelElseTheToolTipElseTheGroupBoxTitle)
{
    QWidget window;
    auto *group = new QGroupBox("Default VAT %", &window);
    auto *field = new QLineEdit(group);
    EXPECT_EQ(fieldCaption(field), "Default VAT %");
    field->setToolTip("Start date");
    EXPECT_EQ(fieldCaption(field), "Start date");
    auto *label = new QLabel("&Quantity:", &window);
    label->setBuddy(field);
    EXPECT_EQ(fieldCaption(field), "Quantity");
    QLineEdit alone;
    EXPECT_EQ(fieldCaption(&alone), "this field");
}

TEST(ButtonEdit, ButtonClickIsReported)
{
    ButtonEdit edit;
    QSignalSpy clicked(&edit, &ButtonEdit::buttonClicked);
    edit.button()->trigger();
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
