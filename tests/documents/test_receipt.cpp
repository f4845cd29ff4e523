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
using vtl::test::showWindow;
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
        auto opened = open(receiptStart(), user, lang);
        auto *receiptWindow = static_cast<receipt::TMainForm *>(opened.release());
        showWindow(*receiptWindow);
        return std::unique_ptr<receipt::TMainForm>(receiptWindow);
    }

    /// Enters a field from the keyboard (its text selected) and types into it.
    static void enter(QWidget *field, const QString &text)
    {
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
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
        if (expected)
            EXPECT_EQ(field->text(), QString::fromLatin1(expected)) << field->objectName().toStdString();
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
        CalculatorCase{"not_a_number_counts_as_0", {{"cena_d", "abc"}}, "0.00", nullptr, nullptr, nullptr, nullptr},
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

} // namespace
} // namespace documents::test
