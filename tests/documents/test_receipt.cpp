#include "tests/documents/linesfixture.h"

#include "common/widgets/dbgrid.h"
#include "documents/receipt/tmainform.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace documents::test {
namespace {

using vtl::test::press;
using vtl::test::type;

class Receipt : public LinesTest
{
protected:
    void SetUp() override
    {
        LinesTest::SetUp();
        window = openReceipt(clerk5);
    }

    std::unique_ptr<receipt::TMainForm> openReceipt(qint64 user, const QString &lang = QStringLiteral("en"))
    {
        return openShown<receipt::TMainForm>(receiptStart(), user, lang);
    }

    /// Enters a field from the keyboard (its text selected) and types into it.
    static void enter(QWidget *field, const QString &text)
    {
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
        type(text);
    }

    QString focused() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    qint64 receiptCount() { return value(QStringLiteral("select count(*) from vtl_del_mast where typ=0")).toLongLong(); }

    QString stored(const QString &sql) { return value(sql, {{QStringLiteral("NUM"), window->nomer->text()}}); }

    std::unique_ptr<receipt::TMainForm> window;
};

struct CalculatorCase
{
    const char *name;
    /// Fields typed in order, each left with Enter, as (field, text) pairs.
    std::vector<std::pair<const char *, const char *>> typed;
    /// Texts expected afterwards: purchase price, disc%, discounted price, overcharge%,
    /// sales price; nullptr: not checked.
    const char *cena_d, *to_pr, *cena_p, *tn_pr, *cena_r;
};

void PrintTo(const CalculatorCase &c, std::ostream *os)
{
    *os << c.name;
}

class Calculators : public Receipt, public ::testing::WithParamInterface<CalculatorCase>
{
};

// The five price fields recalculate one another as each is left; the overcharge follows
// the sales price when the line is added (here with no item, which stores nothing).
TEST_P(Calculators, FieldsFollowOneAnother)
{
    const CalculatorCase &c = GetParam();
    window->klient->setText(QStringLiteral("1"));
    for (const auto &[field, text] : c.typed)
        enter(window->findChild<QWidget *>(QString::fromLatin1(field)), QString::fromLatin1(text) + u'\n');
    const auto check = [](QLineEdit *field, const char *expected) {
        if (expected) {
            EXPECT_EQ(field->text(), QString::fromLatin1(expected)) << field->objectName().toStdString();
        }
    };
    check(window->ui.cena_d, c.cena_d);
    check(window->ui.to_pr, c.to_pr);
    check(window->ui.cena_p, c.cena_p);
    check(window->ui.tn_pr, c.tn_pr);
    check(window->ui.cena_r, c.cena_r);
    EXPECT_EQ(receiptCount(), 0);
    EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Receipt, Calculators,
    ::testing::Values(
        CalculatorCase{"purchase_price_shown_with_cents", {{"cena_d", "12.5"}}, "12.50", nullptr, nullptr, nullptr, nullptr},
        CalculatorCase{"discount_gives_the_discounted_price", {{"cena_d", "9.99"}, {"to_pr", "10"}}, "9.99", "10", "8.99",
                       nullptr, nullptr},
        CalculatorCase{"discounted_half_cent_goes_to_even", {{"cena_d", "0.25"}, {"to_pr", "50"}}, nullptr, nullptr, "0.12",
                       nullptr, nullptr},
        CalculatorCase{"discounted_price_gives_the_discount", {{"cena_d", "3"}, {"cena_p", "2"}}, nullptr, "33.33", "2.00",
                       nullptr, nullptr},
        CalculatorCase{"discount_needs_a_purchase_price_above_0", {{"cena_d", "0"}, {"cena_p", "5"}}, nullptr, "0", "5.00",
                       nullptr, nullptr},
        CalculatorCase{"negative_purchase_price_gives_no_discount", {{"cena_d", "-10"}, {"cena_p", "-8"}}, nullptr, "0",
                       "-8.00", nullptr, nullptr},
        CalculatorCase{"overcharge_gives_the_sales_price", {{"cena_d", "10"}, {"tn_pr", "25"}}, nullptr, nullptr, nullptr,
                       "25", "12.50"},
        CalculatorCase{"sales_price_half_cent_goes_to_even", {{"cena_d", "0.5"}, {"tn_pr", "25"}}, nullptr, nullptr, nullptr,
                       nullptr, "0.62"},
        CalculatorCase{"sales_price_gives_the_overcharge_on_add", {{"cena_d", "10"}, {"tn_pr", "25"}, {"cena_r", "13"}},
                       nullptr, nullptr, nullptr, "30", nullptr},
        CalculatorCase{"no_overcharge_on_purchase_price_0", {{"cena_d", "0"}, {"tn_pr", "25"}, {"cena_r", "5"}}, nullptr,
                       nullptr, nullptr, "0", nullptr},
        CalculatorCase{"negative_purchase_price_still_gives_an_overcharge", {{"cena_d", "-10"}, {"cena_r", "-12"}}, nullptr,
                       nullptr, nullptr, "20", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// A whole receipt from the keyboard: the first line creates the receipt and its number,
// the second goes into the same receipt; header total, item count and stock follow.
TEST_F(Receipt, TypedWithTheKeyboardOnly)
{
    const QString proposal = window->nomer->text();
    vtl::test::focus(window->klient);
    type(QStringLiteral("1\n"));
    EXPECT_EQ(focused(), QStringLiteral("kod"));
    EXPECT_EQ(window->klname->text(), QStringLiteral("Acme Trading"));
    type(QStringLiteral("1\n"));
    EXPECT_EQ(focused(), QStringLiteral("kol"));
    EXPECT_EQ(window->ui.sname->text(), QStringLiteral("Copper wire"));
    type(QStringLiteral("10\n2\n10\n"));
    EXPECT_EQ(focused(), QStringLiteral("cena_p"));
    EXPECT_EQ(window->ui.cena_p->text(), QStringLiteral("1.80"));
    type(QStringLiteral("\n25\n"));
    EXPECT_EQ(focused(), QStringLiteral("cena_r"));
    EXPECT_EQ(window->ui.cena_r->text(), QStringLiteral("2.50"));
    type(QStringLiteral("\n"));

    const QString number = value(QStringLiteral("select max(num) from vtl_del_mast where typ=0"));
    EXPECT_EQ(window->nomer->text(), number);
    EXPECT_EQ(proposal, QStringLiteral(""));
    EXPECT_EQ(focused(), QStringLiteral("kod"));
    ASSERT_EQ(window->SQLQuery1.recordCount(), 1);
    EXPECT_EQ(window->SQLQuery2.field(QStringLiteral("sumapl")).toString(), QStringLiteral("20.70"));
    EXPECT_EQ(stored(QStringLiteral("select concat(quantity_rem, ' ', price_dis, ' ', oc_per, ' ', vat_per) from vtl_del_det "
                                    "where num=:NUM and typ=0")),
              QStringLiteral("10.000 1.8000 25.000 15.00"));
    // Cleared for the next line: the item and its batch; the rates and the header stay.
    EXPECT_TRUE(window->ui.kod->text().isEmpty() && window->ui.sname->text().isEmpty());
    EXPECT_EQ(window->ui.kol->text(), QStringLiteral("0"));
    EXPECT_EQ(window->ui.cena_d->text(), QStringLiteral("0"));
    EXPECT_EQ(window->ui.cena_p->text(), QStringLiteral("0"));
    EXPECT_EQ(window->ui.to_pr->text(), QStringLiteral("10"));
    EXPECT_EQ(window->ui.tn_pr->text(), QStringLiteral("25"));
    EXPECT_EQ(window->ui.dds->text(), QStringLiteral("15"));
    EXPECT_EQ(window->klient->text(), QStringLiteral("1"));

    // The second line keeps the discount and overcharge typed for the first.
    type(QStringLiteral("21\n5\n1\n\n\n\n\n"));
    EXPECT_EQ(window->nomer->text(), number);
    EXPECT_EQ(receiptCount(), 1);
    ASSERT_EQ(window->SQLQuery1.recordCount(), 2);
    EXPECT_EQ(window->SQLQuery1.field(QStringLiteral("sname")).toString(), QStringLiteral("Cable tie"));
    EXPECT_EQ(stored(QStringLiteral("select concat(items, ' ', total) from vtl_del_mast where num=:NUM and typ=0")),
              QStringLiteral("2 25.88"));
    EXPECT_EQ(window->SQLQuery2.field(QStringLiteral("sumapl")).toString(), QStringLiteral("25.88"));
    EXPECT_EQ(stored(QStringLiteral("select sum(quantity_rem) from vtl_del_det where num=:NUM and typ=0 and id=21")),
              QStringLiteral("5.000"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();
}

/// A receipt of two lines made by its routines as `user`: copper wire 10 x 2.00, 20%
/// VAT, then cable ties 5 x 1.00 with 10% discount; returns its number.
qint64 twoLineReceipt(qint64 user)
{
    const qint64 number = DocumentTest::createReceipt(user);
    DocumentTest::connectAs(user)->exec(
        QStringLiteral("call vtl_del_old(21, 5, 1, 10, 0.9, 25, 1.25, '0000-00-00', '', '', 20, 0, :NUM, @result)"),
        {{QStringLiteral("NUM"), number}});
    return number;
}

// Any cell edited in the grid writes every editable column of its line back (so a value
// changed behind the window's back is overwritten); the triggers recompute prices, VAT,
// stock and the header total, and the cursor stays on the edited line.
TEST_F(Receipt, EditedLineIsStoredWholeAndKeepsTheCursor)
{
    const qint64 number = twoLineReceipt(clerk5);
    window->nomer->setText(QString::number(number));
    ASSERT_EQ(window->SQLQuery1.recordCount(), 2);
    // Newest first: the copper wire is the second row.
    const QString copper = value(QStringLiteral("select pkey from vtl_del_det where id=1 and num=:NUM"),
                                 {{QStringLiteral("NUM"), number}});
    db().exec(QStringLiteral("update vtl_del_det set serial='changed elsewhere' where pkey=:KEY"),
              {{QStringLiteral("KEY"), copper}});

    vtl::widgets::DBGrid *grid = window->DBGrid1;
    vtl::test::editCell(grid, 1, grid->columnOfField(QStringLiteral("cena_d")), QStringLiteral("3"));
    EXPECT_EQ(window->SQLQuery1.recNo(), 1);
    EXPECT_EQ(window->SQLQuery1.field(QStringLiteral("pkey")).toString(), copper);
    EXPECT_EQ(value(QStringLiteral("select concat(price_pur, ' ', price_dis, ' ', price_sal, ' ', vat, ' ', serial) "
                                   "from vtl_del_det where pkey=:KEY"),
                    {{QStringLiteral("KEY"), copper}}),
              QStringLiteral("3.0000 3.0000 3.7500 0.600000 "));

    vtl::test::editCell(grid, 1, grid->columnOfField(QStringLiteral("kol")), QStringLiteral("12"));
    EXPECT_EQ(window->SQLQuery1.field(QStringLiteral("pkey")).toString(), copper);
    EXPECT_EQ(value(QStringLiteral("select concat(quantity, ' ', quantity_rem) from vtl_del_det where pkey=:KEY"),
                    {{QStringLiteral("KEY"), copper}}),
              QStringLiteral("12.000 12.000"));
    // 12 x 3.00 x 1.20 and 5 x 0.90 x 1.20
    EXPECT_EQ(value(QStringLiteral("select total from vtl_del_mast where num=:NUM and typ=0"), {{QStringLiteral("NUM"), number}}),
              QStringLiteral("48.60"));
    EXPECT_EQ(window->SQLQuery2.field(QStringLiteral("sumapl")).toString(), QStringLiteral("48.60"));

    // The VAT rate shown is the line's, so it survives any edit; a new rate is stored.
    vtl::test::editCell(grid, 0, grid->columnOfField(QStringLiteral("dds")), QStringLiteral("9"));
    EXPECT_EQ(value(QStringLiteral("select concat(vat_per, ' ', vat) from vtl_del_det where num=:NUM and id=21"),
                    {{QStringLiteral("NUM"), number}}),
              QStringLiteral("9.00 0.081000"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// A row appended below the last line (arrow down) is discarded when its editing is done.
TEST_F(Receipt, AppendedRowIsDiscarded)
{
    const qint64 number = twoLineReceipt(clerk5);
    window->nomer->setText(QString::number(number));
    vtl::widgets::DBGrid *grid = window->DBGrid1;
    vtl::test::clickCell(grid, 1, grid->columnOfField(QStringLiteral("kol")));
    press(Qt::Key_Down);
    ASSERT_EQ(window->SQLQuery1.recordCount(), 3);
    press(Qt::Key_F2);
    type(QStringLiteral("4\n"));
    EXPECT_EQ(window->SQLQuery1.recordCount(), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_del_det")), QStringLiteral("2"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// Delete Item asks first, in the configured language; only Yes deletes. The header's item
// count and total follow; once the last line is gone a new number is proposed.
TEST_F(Receipt, DeleteItemAsksAndTheLastLineProposesANewNumber)
{
    const qint64 number = twoLineReceipt(clerk5);
    const QString header = QStringLiteral("select concat(items, ' ', total) from vtl_del_mast where num=:NUM and typ=0");
    window = openReceipt(clerk5, QStringLiteral("bg"));
    EXPECT_FALSE(window->ui.del->isEnabled());
    window->nomer->setText(QString::number(number));
    ASSERT_TRUE(window->ui.del->isEnabled());

    messages.answer(vtl::Answer::No);
    window->ui.del->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].kind, vtl::Message::Kind::Confirmation);
    EXPECT_EQ(messages.messages[0].caption, QStringLiteral("Изтриване"));
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("Наистина ли искате да изтриете този ред?"));
    EXPECT_EQ(window->SQLQuery1.recordCount(), 2);

    messages.answer(vtl::Answer::Ignore);
    window->ui.del->trigger();
    EXPECT_EQ(window->SQLQuery1.recordCount(), 2);

    messages.answer(vtl::Answer::Yes);
    window->ui.del->trigger();
    EXPECT_EQ(window->SQLQuery1.recordCount(), 1);
    messages.answer(vtl::Answer::Yes);
    window->ui.del->trigger();

    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_del_det")), QStringLiteral("0"));
    EXPECT_EQ(value(header, {{QStringLiteral("NUM"), number}}), QStringLiteral("0 0.00"));
    EXPECT_EQ(window->nomer->text(), QString::number(number + 1));
    EXPECT_FALSE(window->SQLQuery1.isOpen());
    EXPECT_FALSE(window->ui.del->isEnabled());
    EXPECT_EQ(messages.errors(), QStringList());
}

TEST_F(Receipt, DeleteAsksInEnglishOtherwise)
{
    window->nomer->setText(QString::number(twoLineReceipt(clerk5)));
    messages.answer(vtl::Answer::No);
    window->ui.del->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].caption, QStringLiteral("Delete"));
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("Are you sure you want to delete this item?"));
}

// Bad input stores nothing: no counterparty (Add does nothing, the focus stays), no item or
// a quantity of 0 or below (the overcharge is still recomputed and the focus goes to the
// item). A text that is no number is refused by its field (test_enterchain.cpp).
TEST_F(Receipt, AddStoresNothingWithoutCounterpartyItemOrQuantity)
{
    struct Case
    {
        const char *klient, *kod, *kol;
        const char *focusAfter;
    };
    for (const Case &c : {Case{"", "1", "5", "cena_r"}, Case{"1", "", "5", "kod"}, Case{"1", "1", "0", "kod"},
                          Case{"1", "1", "-2", "kod"}}) {
        window->klient->setText(QString::fromLatin1(c.klient));
        window->ui.kod->setText(QString::fromLatin1(c.kod));
        window->ui.kol->setText(QString::fromLatin1(c.kol));
        window->ui.cena_d->setText(QStringLiteral("10"));
        window->ui.tn_pr->setText(QStringLiteral("99"));
        enter(window->ui.cena_r, QStringLiteral("12\n"));
        EXPECT_EQ(receiptCount(), 0) << c.klient << '/' << c.kod << '/' << c.kol;
        EXPECT_EQ(focused(), QLatin1String(c.focusAfter)) << c.klient << '/' << c.kod << '/' << c.kol;
        EXPECT_EQ(window->ui.tn_pr->text(), QLatin1String(*c.klient ? "20" : "99"));
        EXPECT_EQ(window->ui.kol->text(), QLatin1String(c.kol));
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A call the server refuses shows its message, keeps every typed value and stores no
// part of the receipt.
TEST_F(Receipt, RefusedLineKeepsWhatWasTyped)
{
    window->klient->setText(QStringLiteral("1"));
    window->ui.kod->setText(QStringLiteral("999"));
    window->ui.sert_n->setText(QStringLiteral("SN-9"));
    window->ui.kol->setText(QStringLiteral("3"));
    window->ui.cena_d->setText(QStringLiteral("2.00"));
    window->ui.Addbtn->click();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains(QLatin1String("999"))) << messages.errors()[0].toStdString();
    EXPECT_EQ(receiptCount(), 0);
    EXPECT_EQ(window->ui.kod->text(), QStringLiteral("999"));
    EXPECT_EQ(window->ui.sert_n->text(), QStringLiteral("SN-9"));
    EXPECT_EQ(window->ui.kol->text(), QStringLiteral("3"));
    EXPECT_EQ(window->nomer->text(), QString());
}

// The batch's own fields, its VAT rate with its decimals and the supplier's invoice go
// with the line: dates left empty are no date, and the header fields follow the receipt.
TEST_F(Receipt, BatchAndSupplierInvoiceAreStored)
{
    window->klient->setText(QStringLiteral("7"));
    window->ui.nomer_f->setText(QStringLiteral("4711"));
    window->ui.dat_f->setText(QStringLiteral("2026-01-15"));
    window->dat->setText(QStringLiteral("2026-01-20"));
    window->ui.kod->setText(QStringLiteral("7"));
    window->ui.srok_god->setText(QStringLiteral("2099-12-31"));
    window->ui.sert_n->setText(QStringLiteral("S-'1'"));
    window->ui.partida->setText(QStringLiteral("LOT\\7"));
    window->ui.kol->setText(QStringLiteral("100"));
    window->ui.cena_d->setText(QStringLiteral("0.3"));
    window->ui.dds->setText(QStringLiteral("9.5"));
    window->ui.Addbtn->click();
    ASSERT_EQ(messages.errors(), QStringList());
    EXPECT_EQ(stored(QStringLiteral("select concat_ws('|', id_cp, dat, dat_i, num_i, usr) from vtl_del_mast "
                                    "where num=:NUM and typ=0")),
              QStringLiteral("7|2026-01-20|2026-01-15|4711|5"));
    EXPECT_EQ(stored(QStringLiteral("select concat_ws('|', exp_date, serial, p_n, vat_per) from vtl_del_det "
                                    "where num=:NUM and typ=0")),
              QStringLiteral("2099-12-31|S-'1'|LOT\\7|9.50"));
    EXPECT_EQ(window->ui.nomer_f->text(), QStringLiteral("4711"));
    EXPECT_EQ(window->ui.dat_f->text(), QStringLiteral("2026-01-15"));

    // A second receipt with empty dates: no expiry, no supplier invoice date.
    window->add->trigger();
    window->klient->setText(QStringLiteral("7"));
    window->ui.kod->setText(QStringLiteral("7"));
    window->ui.kol->setText(QStringLiteral("1"));
    window->ui.Addbtn->click();
    ASSERT_EQ(messages.errors(), QStringList());
    EXPECT_EQ(stored(QStringLiteral("select concat_ws('|', d.exp_date, m.dat_i, m.num_i) from vtl_del_det d, vtl_del_mast m "
                                    "where m.num=d.num and m.typ=d.typ and d.num=:NUM and d.typ=0")),
              QStringLiteral("0000-00-00|0000-00-00|0"));
}

// A sales price typed with four decimals and stored with Enter reaches the line as typed.
TEST_F(Receipt, AFourDecimalSalesPriceIsStoredAsTyped)
{
    window->klient->setText(QStringLiteral("1"));
    window->ui.kod->setText(QStringLiteral("1"));
    window->ui.kol->setText(QStringLiteral("2.125"));
    enter(window->ui.cena_r, QStringLiteral("2.3456\n"));
    ASSERT_EQ(messages.errors(), QStringList());
    EXPECT_EQ(stored(QStringLiteral("select concat_ws(' ', quantity, price_sal) from vtl_del_det where num=:NUM and typ=0")),
              QStringLiteral("2.125 2.3456"));
}

// An expiry date that is no date is refused where it is typed, naming its field, and Add
// stores nothing while it stands there.
TEST_F(Receipt, AnImpossibleExpiryDateIsRefusedAtItsField)
{
    for (const auto &[lang, expected] :
         {std::pair{"en", "\"2026-99-99\" is not a valid date for Exp.Date."},
          std::pair{"bg", "„2026-99-99“ не е валидна дата за Годност."}}) {
        window = openReceipt(clerk5, QString::fromLatin1(lang));
        messages.messages.clear();
        window->klient->setText(QStringLiteral("1"));
        window->ui.kod->setText(QStringLiteral("1"));
        window->ui.kol->setText(QStringLiteral("2"));
        enter(window->ui.srok_god, QStringLiteral("2026-99-99\n"));
        EXPECT_EQ(messages.errors(), QStringList{QString::fromUtf8(expected)}) << lang;
        EXPECT_EQ(window->ui.srok_god->text(), QStringLiteral("2026-99-99"));

        window->ui.Addbtn->click();
        EXPECT_EQ(messages.errors(), QStringList(2, QString::fromUtf8(expected))) << lang;
        EXPECT_EQ(receiptCount(), 0);
        EXPECT_EQ(window->ui.kod->text(), QStringLiteral("1"));
    }
}

// Enter in VAT% and in the quantity moves on to the purchase price only once the
// quantity is above 0; Enter in the invoice number only when it is not empty.
TEST_F(Receipt, EnterMovesOnOnlyWithAQuantity)
{
    window->ui.kol->setText(QStringLiteral("0"));
    enter(window->ui.dds, QStringLiteral("\n"));
    EXPECT_EQ(focused(), QStringLiteral("dds"));
    enter(window->ui.kol, QStringLiteral("\n"));
    EXPECT_EQ(focused(), QStringLiteral("kol"));
    type(QStringLiteral("3"));
    enter(window->ui.dds, QStringLiteral("\n"));
    EXPECT_EQ(focused(), QStringLiteral("cena_d"));
    window->ui.nomer_f->clear();
    vtl::test::focus(window->ui.nomer_f);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), QStringLiteral("nomer_f"));
    type(QStringLiteral("12\n"));
    EXPECT_EQ(focused(), QStringLiteral("dat_f"));
    type(QStringLiteral("\n"));
    EXPECT_EQ(focused(), QStringLiteral("kod"));
    enter(window->ui.srok_god, QStringLiteral("\n"));
    type(QStringLiteral("\n"));
    EXPECT_EQ(focused(), QStringLiteral("partida"));
    type(QStringLiteral("\n"));
    EXPECT_EQ(focused(), QStringLiteral("kol"));
    enter(window->dat, QStringLiteral("\n"));
    EXPECT_EQ(focused(), QStringLiteral("klient"));
}

// A receipt whose reopening is denied says why in the window, shows nothing of it to
// edit, and a line added then starts a receipt of its own.
TEST_F(Receipt, DeniedReceiptSaysWhyAndTakesNoLine)
{
    const qint64 theirs = twoLineReceipt(clerk3);
    db().exec(QStringLiteral("insert into vtl_rights (userid, description, allowed) values (5, 'editfinished', 0)"));
    window->nomer->setText(QString::number(theirs));
    EXPECT_TRUE(window->ui.deniedlbl->isVisible());
    EXPECT_FALSE(window->SQLQuery1.isOpen());
    EXPECT_FALSE(window->ui.del->isEnabled());

    window->klient->setText(QStringLiteral("1"));
    window->ui.kod->setText(QStringLiteral("1"));
    window->ui.kol->setText(QStringLiteral("2"));
    window->ui.Addbtn->click();
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_del_det where num=:NUM"), {{QStringLiteral("NUM"), theirs}}),
              QStringLiteral("2"));
    EXPECT_EQ(receiptCount(), 2);
    EXPECT_NE(window->nomer->text(), QString::number(theirs));
    EXPECT_FALSE(window->ui.deniedlbl->isVisible());
    EXPECT_EQ(window->SQLQuery1.recordCount(), 1);
}

} // namespace
} // namespace documents::test
