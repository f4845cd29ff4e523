/*
 * Tests how the document windows turn text typed into the counterparty and item fields into an id
 * and a name. The Lookups fixture gives each test a fresh, shown receipt window. Parameterised
 * suites either swap the look-up rules on that window or open the sales or protocol window. Each
 * case types, leaves the field with Tab or Enter, and compares the field, the name beside it and
 * the focused widget. Pick-list tests script the search dialog with dialogs.answer before the key
 * that opens it, then check which dialogs were shown. Every case expects no message, except the
 * failing look-up, which expects the server's error.
 */
#include "tests/documents/linesfixture.h"

#include "common/dialogs/tsearchform.h"
#include "documents/document/counterpartylookup.h"
#include "documents/document/itemlookup.h"
#include "documents/protocol/tmainform.h"
#include "documents/receipt/tmainform.h"
#include "documents/sales/tmainform.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace documents::test {
namespace {

using document::CounterpartyLookup;
using document::ItemLookup;
using vtl::test::press;
using vtl::test::typeInto;

class Lookups : public LinesTest
{
protected:
    void SetUp() override
    {
        LinesTest::SetUp();
        // A new window per test, so fields, focus and rules never carry over between cases.
        window = openShown<receipt::TMainForm>(receiptStart(), clerk5);
    }

    /// Types into a field and leaves it for the next one with Tab, as a clerk does.
    void typeAndLeave(QWidget *field, const QString &text)
    {
        typeInto(field, text);
        // Tab moves the focus on, which ends the editing and runs the look-up.
        press(Qt::Key_Tab);
    }

    std::unique_ptr<receipt::TMainForm> window;
};

struct TypedCase
{
    const char *name;
    /// "receipt", "sales" or "protocol": whose counterparty rules.
    const char *rules;
    // Typed text, then the expected id and name; two empty strings mean nothing was found and both
    // were emptied.
    const char *typed;
    const char *kod;
    const char *klname;
};

void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << c.name;
}

class TypedCounterparty : public Lookups, public ::testing::WithParamInterface<TypedCase>
{
};

// What a typed counterparty text finds, by the module's rules; nothing found empties the
// id and the name.
TEST_P(TypedCounterparty, FillsIdAndName)
{
    const TypedCase &c = GetParam();
    const QString rules = QString::fromLatin1(c.rules);
    vtl::widgets::ButtonEdit *klient = window->ui.klient;
    QLabel *klname = window->ui.klname;
    // Receipt rules are the window's own, so only the other two modules' rules are put in their
    // place.
    if (rules != QLatin1String("receipt")) {
        // The module's field, with the other module's rules in place of receipt's.
        window->counterparty->rules =
            rules == QLatin1String("sales") ? CounterpartyLookup::Rules::sales(QStringLiteral("en"))
                                            : CounterpartyLookup::Rules::protocol(QStringLiteral("en"));
    }
    // A name preset to "before" makes an empty result prove the name was cleared, not just left
    // unset.
    klname->setText(QStringLiteral("before"));
    typeAndLeave(klient, QString::fromUtf8(c.typed));
    EXPECT_EQ(klient->text(), QString::fromUtf8(c.kod));
    EXPECT_EQ(klname->text(), QString::fromUtf8(c.klname));
    // A failed search is not an error: it shows no message, only empty fields.
    EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Modules, TypedCounterparty,
    ::testing::Values(TypedCase{"receipt_id", "receipt", "1", "1", "Acme Trading"},
                      TypedCase{"receipt_id_beats_a_name_holding_it", "receipt", "7", "7", "Seven Supplies"},
                      TypedCase{"receipt_barcode", "receipt", "3800007", "7", "Seven Supplies"},
                      TypedCase{"receipt_name_contains", "receipt", "Logist", "12", "Route 7 Logistics"},
                      TypedCase{"receipt_address_contains", "receipt", "Vitosha", "12", "Route 7 Logistics"},
                      TypedCase{"receipt_unknown_id", "receipt", "999", "", ""},
                      TypedCase{"receipt_digits_then_letters_are_no_id", "receipt", "1x", "", ""},
                      TypedCase{"receipt_registration_is_not_matched", "receipt", "444555666", "", ""},
                      TypedCase{"receipt_nameless_never_found", "receipt", "Nameless", "", ""},
                      TypedCase{"protocol_address_contains", "protocol", "Plovdiv", "7", "Seven Supplies"},
                      TypedCase{"sales_registration", "sales", "444555666", "12", "Route 7 Logistics"},
                      TypedCase{"sales_barcode", "sales", "3800007", "7", "Seven Supplies"},
                      TypedCase{"sales_name_is_not_matched", "sales", "Logist", "", ""},
                      TypedCase{"sales_blank_barcode_is_not_matched", "sales", " ", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

struct ItemCase
{
    const char *name;
    // True as in a receipt, where services are excluded; false where services are sold.
    bool goodsOnly;
    const char *typed;
    const char *kod;
    const char *sname;
};

void PrintTo(const ItemCase &c, std::ostream *os)
{
    *os << c.name;
}

class TypedItem : public Lookups, public ::testing::WithParamInterface<ItemCase>
{
};

TEST_P(TypedItem, FillsIdAndName)
{
    const ItemCase &c = GetParam();
    // Set before typing, since the rules are read when the field is left.
    window->item->rules.goodsOnly = c.goodsOnly;
    window->ui.sname->setText(QStringLiteral("before"));
    typeAndLeave(window->ui.kod, QString::fromUtf8(c.typed));
    EXPECT_EQ(window->ui.kod->text(), QString::fromUtf8(c.kod));
    EXPECT_EQ(window->ui.sname->text(), QString::fromUtf8(c.sname));
    EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TypedItem,
    ::testing::Values(ItemCase{"id", true, "21", "21", "Cable tie"},
                      ItemCase{"id_beats_a_name_holding_it", true, "7", "7", "Steel bolt M7"},
                      ItemCase{"barcode", true, "4000021", "21", "Cable tie"},
                      ItemCase{"name_contains", true, "7 mm", "17", "Nut 7 mm"},
                      ItemCase{"unknown", true, "4000999", "", ""},
                      ItemCase{"service_never_in_a_receipt", true, "20", "", ""},
                      ItemCase{"service_by_barcode_never_in_a_receipt", true, "4000020", "", ""},
                      ItemCase{"service_where_services_are_sold", false, "4000020", "20", "Delivery service"}),
    [](const auto &info) { return std::string(info.param.name); });

// Enter on an empty counterparty opens the pick list, whose composed text also finds a
// counterparty by its registration number; receipt keeps the focus in the field, the
// plain name replaces the composed one once the field is left.
TEST_F(Lookups, CounterpartyPickedWithEnter)
{
    // The name field's text becomes the pick list's starting filter, which the answer checks.
    window->ui.klname->setText(QStringLiteral("Seven"));
    // Registered first because the dialog opens and is handled inside the Enter press below.
    dialogs.answer([](QDialog &dialog) {
        auto &search = static_cast<vtl::TSearchForm &>(dialog);
        EXPECT_EQ(search.name_ed->text(), QStringLiteral("Seven"));
        search.name_ed->selectAll();
        // selectAll makes the typed text replace the filter; part of a registration number leaves
        // one row.
        vtl::test::type(QStringLiteral("444555"));
        ASSERT_EQ(search.SQLQuery1.recordCount(), 1);
        // Padded composed text of name, registration and address, which is what lands in the name
        // field at first.
        EXPECT_EQ(search.name(), QStringLiteral("Route 7 Logistics      Company Id: 444555666      Address: Sofia, Vitosha 12"));
        press(Qt::Key_Return);
    });
    vtl::test::focus(window->ui.klient);
    window->ui.klient->clear();
    // Enter on an empty field opens the pick list instead of looking up text.
    press(Qt::Key_Return);
    ASSERT_EQ(dialogs.shown, QStringList{QStringLiteral("vtl::TSearchForm")});
    EXPECT_EQ(window->ui.klient->text(), QStringLiteral("12"));
    EXPECT_TRUE(window->ui.klname->text().startsWith(QLatin1String("Route 7 Logistics      Company Id: ")));
    // The receipt keeps the focus in the counterparty field after a pick.
    EXPECT_EQ(QApplication::focusWidget(), window->ui.klient);

    // A second Enter leaves the field; only then is the composed text replaced by the plain name.
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->ui.kod);
    EXPECT_EQ(window->ui.klname->text(), QStringLiteral("Route 7 Logistics"));
}

// Closing the list changes nothing; the focus comes back to the field.
TEST_F(Lookups, PickClosedWithoutAChoice)
{
    // Preset values, so unchanged fields prove Escape changed nothing.
    window->ui.klient->setText(QStringLiteral("7"));
    window->ui.klname->setText(QStringLiteral("Seven Supplies"));
    dialogs.answer([](QDialog &) { press(Qt::Key_Escape); });
    // The field's button opens the same list directly, without Enter.
    window->ui.klient->buttonClicked();
    EXPECT_EQ(window->ui.klient->text(), QStringLiteral("7"));
    EXPECT_EQ(window->ui.klname->text(), QStringLiteral("Seven Supplies"));
    EXPECT_EQ(QApplication::focusWidget(), window->ui.klient);

    dialogs.answer([](QDialog &) { press(Qt::Key_Escape); });
    // The item field's list behaves the same: its id stays and the focus returns to it.
    window->ui.kod->setText(QStringLiteral("21"));
    window->ui.kod->buttonClicked();
    EXPECT_EQ(window->ui.kod->text(), QStringLiteral("21"));
    EXPECT_EQ(QApplication::focusWidget(), window->ui.kod);
}

// Enter on an empty item opens the goods list (no service in it); a choice lands in the
// quantity, with the plain name looked up as the field is left.
TEST_F(Lookups, ItemPickedWithEnterLandsInTheQuantity)
{
    dialogs.answer([](QDialog &dialog) {
        auto &search = static_cast<vtl::TSearchForm &>(dialog);
        // Item 20, a service, is not in the goods list.
        EXPECT_FALSE(search.SQLQuery1.locate(QStringLiteral("kod"), 20));
        search.name_ed->clear();
        vtl::test::type(QStringLiteral("bolt"));
        // "bolt" leaves only Steel bolt M7, so Return picks item 7.
        ASSERT_EQ(search.SQLQuery1.recordCount(), 1);
        press(Qt::Key_Return);
    });
    vtl::test::focus(window->ui.kod);
    press(Qt::Key_Return);
    EXPECT_EQ(window->ui.kod->text(), QStringLiteral("7"));
    EXPECT_EQ(window->ui.sname->text(), QStringLiteral("Steel bolt M7"));
    // After a pick the focus goes to the quantity, not back to the item field.
    EXPECT_EQ(QApplication::focusWidget(), window->ui.kol);
}

struct EnterCase
{
    const char *name;
    /// "receipt", "sales" or "protocol".
    const char *program;
    /// "klient" or "kod".
    const char *field;
    const char *typed;
    const char *id;
    const char *shownName;
    /// The field Enter leaves the focus in.
    const char *focus;
};

void PrintTo(const EnterCase &c, std::ostream *os)
{
    *os << c.name;
}

class EnterInField : public LinesTest, public ::testing::WithParamInterface<EnterCase>
{
protected:
    // Any name other than sales or protocol opens a receipt; sales opens with type 0.
    std::unique_ptr<document::TMainForm> openWindow(const QString &program)
    {
        if (program == QLatin1String("sales"))
            return openShown<sales::TMainForm>(salesStart(0), clerk5);
        if (program == QLatin1String("protocol"))
            return openShown<protocol::TMainForm>(protocolStart(), clerk5);
        return openShown<receipt::TMainForm>(receiptStart(), clerk5);
    }
};

// Enter alone ends the editing of a typed text: what the module's look-up finds fills the
// field and its name and the focus moves on; nothing found empties both and the focus stays.
TEST_P(EnterInField, LooksUpThenMovesOn)
{
    const EnterCase &c = GetParam();
    auto window = openWindow(QString::fromLatin1(c.program));
    // The item field's name sits in the sname line edit, and the counterparty's in the klname
    // label, so both the widget and the lambda pick by field.
    const bool item = QLatin1String(c.field) == QLatin1String("kod");
    auto *field = window->findChild<QLineEdit *>(QString::fromLatin1(c.field));
    ASSERT_TRUE(field);
    QWidget *name = item ? static_cast<QWidget *>(window->findChild<QLineEdit *>(QStringLiteral("sname"))) : window->klname;
    const auto nameText = [&] { return item ? static_cast<QLineEdit *>(name)->text() : window->klname->text(); };
    // An item of sales is priced for the document's counterparty.
    if (item)
        window->klient->setText(QStringLiteral("7"));

    typeInto(field, QString::fromUtf8(c.typed));
    // Enter alone, without Tab, must still run the look-up and decide where the focus goes.
    press(Qt::Key_Return);
    EXPECT_EQ(field->text(), QString::fromUtf8(c.id));
    EXPECT_EQ(nameText(), QString::fromUtf8(c.shownName));
    // Asserted first so objectName is never read through a null pointer.
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus));
    // Enter on typed text looks the text up; no pick list may open.
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u' ').toStdString();
    EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EnterInField,
    ::testing::Values(
        EnterCase{"receipt_name_part", "receipt", "klient", "Logist", "12", "Route 7 Logistics", "kod"},
        EnterCase{"receipt_registration_not_matched", "receipt", "klient", "444555666", "", "", "klient"},
        EnterCase{"receipt_lettered_barcode", "receipt", "klient", "LOG-12", "12", "Route 7 Logistics", "kod"},
        EnterCase{"receipt_id", "receipt", "klient", "7", "7", "Seven Supplies", "kod"},
        EnterCase{"receipt_unknown", "receipt", "klient", "Nobody Ltd", "", "", "klient"},
        EnterCase{"sales_name_part_not_matched", "sales", "klient", "Logist", "", "", "klient"},
        EnterCase{"sales_registration", "sales", "klient", "444555666", "12", "Route 7 Logistics", "kod"},
        EnterCase{"sales_lettered_barcode", "sales", "klient", "LOG-12", "12", "Route 7 Logistics", "kod"},
        EnterCase{"sales_id", "sales", "klient", "7", "7", "Seven Supplies", "kod"},
        EnterCase{"sales_unknown_id", "sales", "klient", "999", "", "", "klient"},
        EnterCase{"protocol_name_part", "protocol", "klient", "Logist", "12", "Route 7 Logistics", "column1"},
        EnterCase{"protocol_registration_not_matched", "protocol", "klient", "444555666", "", "", "klient"},
        EnterCase{"protocol_lettered_barcode", "protocol", "klient", "LOG-12", "12", "Route 7 Logistics", "column1"},
        EnterCase{"protocol_id", "protocol", "klient", "7", "7", "Seven Supplies", "column1"},
        EnterCase{"protocol_unknown", "protocol", "klient", "Nobody Ltd", "", "", "klient"},
        EnterCase{"receipt_item_name_part", "receipt", "kod", "bolt", "7", "Steel bolt M7", "kol"},
        EnterCase{"receipt_item_lettered_barcode", "receipt", "kod", "NUT-7MM", "17", "Nut 7 mm", "kol"},
        EnterCase{"receipt_item_id", "receipt", "kod", "21", "21", "Cable tie", "kol"},
        EnterCase{"receipt_item_service_not_matched", "receipt", "kod", "4000020", "", "", "kod"},
        EnterCase{"receipt_item_unknown", "receipt", "kod", "zzz", "", "", "kod"},
        EnterCase{"sales_item_name_part", "sales", "kod", "bolt", "7", "Steel bolt M7", "kol"},
        EnterCase{"sales_item_lettered_barcode", "sales", "kod", "NUT-7MM", "17", "Nut 7 mm", "kol"},
        EnterCase{"sales_item_service", "sales", "kod", "4000020", "20", "Delivery service", "kol"},
        EnterCase{"sales_item_unknown", "sales", "kod", "zzz", "", "", "kod"}),
    [](const auto &info) { return std::string(info.param.name); });

// An item typed in sales before any counterparty asks for the counterparty once, however
// the editing ends: Enter looks the item up, and the focus moving on does not look again.
TEST_F(Lookups, SalesItemWithoutCounterpartyAsksOnce)
{
    // A fresh sales window with no counterparty, unlike the fixture's receipt window.
    auto sales = openShown<sales::TMainForm>(salesStart(0), clerk5);
    // Escape closes the counterparty list; the item is still found as 7 and the focus reaches kol,
    // and exactly one list is shown overall.
    dialogs.answer([](QDialog &) { press(Qt::Key_Escape); });
    typeInto(sales->ui.kod, QStringLiteral("bolt"));
    press(Qt::Key_Return);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("vtl::TSearchForm")});
    EXPECT_EQ(sales->ui.kod->text(), QStringLiteral("7"));
    EXPECT_EQ(QApplication::focusWidget(), sales->ui.kol);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// Clearing the id clears the name beside it, so Enter opens the whole pick list instead
// of one filtered by the item that was there.
TEST_F(Lookups, ClearedIdClearsItsName)
{
    // First makes the field hold a found item, so clearing it has a name to clear.
    typeAndLeave(window->ui.kod, QStringLiteral("21"));
    ASSERT_EQ(window->ui.sname->text(), QStringLiteral("Cable tie"));
    vtl::test::focus(window->ui.kod);
    window->ui.kod->selectAll();
    // The field is emptied by keystroke, so the window's edit handling runs as it does for a
    // clerk.
    press(Qt::Key_Backspace);
    EXPECT_EQ(window->ui.sname->text(), QString());
    dialogs.answer([](QDialog &dialog) {
        auto &search = static_cast<vtl::TSearchForm &>(dialog);
        EXPECT_EQ(search.name_ed->text(), QString());
        // More than one row means the list opened without the earlier item's name as its filter.
        EXPECT_GT(search.SQLQuery1.recordCount(), 1);
        press(Qt::Key_Escape);
    });
    press(Qt::Key_Return);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("vtl::TSearchForm")});
}

// The look-ups run on the window's connection: a failing one shows the server's text and
// leaves the fields as they were.
TEST_F(Lookups, FailingLookupShowsTheServersMessage)
{
    if (vtl::test::underSuiteAccount())
        GTEST_SKIP() << "the failure is provoked with LOCK TABLES, no right of the suite's account";
    // A session holding LOCK TABLES may use only the locked tables, so the item look-up on this
    // connection fails with an error naming vtl_items.
    window->MySQL51.exec(QStringLiteral("lock tables vtl_company read"));
    typeAndLeave(window->ui.kod, QStringLiteral("21"));
    // Unlocked at once so later statements on the window's connection work again.
    window->MySQL51.exec(QStringLiteral("unlock tables"));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first().contains(QLatin1String("vtl_items"))) << messages.errors().first().toStdString();
    // The typed id is kept, not emptied as it is when a search simply finds nothing.
    EXPECT_EQ(window->ui.kod->text(), QStringLiteral("21"));
}

} // namespace
} // namespace documents::test
