#include "tests/documents/linesfixture.h"

#include "common/cipher.h"
#include "common/commandline.h"
#include "common/dialogs/tdokumentiform.h"
#include "common/dialogs/tsearchform.h"
#include "common/formats.h"
#include "common/options.h"
#include "common/translation.h"
#include "common/widgets/dbgrid.h"
#include "documents/document/rules.h"
#include "documents/sales/tmainform.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>

namespace documents::test {
namespace {

using vtl::test::press;
using vtl::test::showWindow;
using vtl::test::type;

/// Lines typed into the sales window, on stock received for the test.
class SalesLines : public LinesTest
{
protected:
    static void SetUpTestSuite()
    {
        LinesTest::SetUpTestSuite();
        // The discount sales proposes for this customer.
        db().exec(QStringLiteral("update vtl_cp set disc_per=5 where id=12"));
    }

    /// A receipt of `quantity` of `item`: one stock batch; returns its line key.
    static qint64 receive(qint64 item, double quantity)
    {
        const auto clerk = connectAs(clerk3);
        clerk->exec(QStringLiteral("call vtl_del_new(:ITEM, :KOL, 1, 0, 1, 50, 1.5, '0000-00-00', '', '', 20, 0, "
                                   "curdate(), '0000-00-00', 0, 1, @result)"),
                    {{QStringLiteral("ITEM"), item}, {QStringLiteral("KOL"), quantity}});
        return clerk->selectValue(QStringLiteral("select max(pkey) from vtl_del_det")).toLongLong();
    }

    static void sellBeyondStock(bool allowed)
    {
        db().exec(QStringLiteral("update vtl_options set param=:P where name='sell_more_than_available'"),
                  {{QStringLiteral("P"), allowed ? QStringLiteral("1") : QStringLiteral("0")}});
    }

    void TearDown() override
    {
        sellBeyondStock(true);
        LinesTest::TearDown();
    }

    sales::TMainForm &open(const Start &start, qint64 user = clerk5, const QString &lang = QStringLiteral("en"))
    {
        m_window = DocumentTest::open(start, user, lang);
        showWindow(*m_window);
        return static_cast<sales::TMainForm &>(*m_window);
    }

    sales::TMainForm &openNumber(const Start &start, qint64 number)
    {
        sales::TMainForm &window = open(start);
        window.nomer->setText(QString::number(number));
        return window;
    }

    /// Focuses a field, replaces its text by typing and ends with Enter.
    static void enter(QWidget *field, const QString &text)
    {
        vtl::test::focus(field);
        press(Qt::Key_A, Qt::ControlModifier);
        type(text + u'\n');
    }

    /// One line typed the keyboard's way: item, Enter, quantity, Enter, then Enter through
    /// price and discount, which stores it.
    static void typeLine(sales::TMainForm &window, const QString &item, const QString &quantity)
    {
        enter(window.ui.kod, item);
        EXPECT_EQ(QApplication::focusWidget(), window.ui.kol);
        press(Qt::Key_A, Qt::ControlModifier);
        type(quantity + u'\n');
        EXPECT_EQ(QApplication::focusWidget(), window.ui.cena_r);
        press(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), window.ui.to_pr);
        press(Qt::Key_Return);
    }

    /// The lines of a document as "item:quantity:batch", oldest first.
    static QString lines(qint64 number, qint64 type, const QString &table = QStringLiteral("vtl_sales_det"))
    {
        return value(QStringLiteral("select group_concat(concat(id, ':', quantity, ':', key_del) order by pkey) from %1 "
                                    "where num=:N and typ=:T")
                         .arg(table),
                     {{QStringLiteral("N"), number}, {QStringLiteral("T"), type}});
    }

    static QString shownCell(vtl::widgets::DBGrid *grid, int row, const char *field)
    {
        return grid->model()->index(row, grid->columnOfField(QLatin1String(field))).data().toString();
    }

    std::unique_ptr<document::TMainForm> m_window;
};

// A whole invoice with the keyboard only: the customer by registration number, an item
// by barcode with the price and the customer's discount proposed; a quantity that spans
// two batches is stored and shown as two lines of one document; a second line goes into
// the same invoice; the Summary total follows; Print stamps the print time and hands the
// printline over.
TEST_F(SalesLines, KeyboardOnlyInvoice)
{
    const qint64 oldBatch = receive(7, 4);
    const qint64 newBatch = receive(7, 10);
    const qint64 tieBatch = receive(21, 50);
    sales::TMainForm &window = open(salesStart(0));
    EXPECT_EQ(window.nomer->text(), QStringLiteral("1"));
    EXPECT_EQ(window.ui.dds->text(), QStringLiteral("20.00"));

    enter(window.dat, QString());
    EXPECT_EQ(QApplication::focusWidget(), window.ui.klient);
    type(QStringLiteral("444555666\n"));
    EXPECT_EQ(QApplication::focusWidget(), window.ui.kod);
    EXPECT_EQ(window.ui.klient->text(), QStringLiteral("12"));
    EXPECT_EQ(window.ui.klname->text(), QStringLiteral("Route 7 Logistics"));

    type(QStringLiteral("4000007\n"));
    EXPECT_EQ(window.ui.kod->text(), QStringLiteral("7"));
    EXPECT_EQ(window.ui.sname->text(), QStringLiteral("Steel bolt M7"));
    EXPECT_EQ(window.ui.cena_r->text(), QStringLiteral("0.30"));
    EXPECT_EQ(window.ui.to_pr->text(), QStringLiteral("5"));
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("6\n\n\n"));

    EXPECT_EQ(window.nomer->text(), QStringLiteral("1"));
    EXPECT_EQ(lines(1, 0), QStringLiteral("7:4.000:%1,7:2.000:%2").arg(oldBatch).arg(newBatch));
    EXPECT_EQ(value(QStringLiteral("select concat(id_cp, ' ', usr) from vtl_sales_mast where num=1 and typ=0")),
              QStringLiteral("12 %1").arg(clerk5));
    ASSERT_EQ(window.SQLQuery1.recordCount(), 2);
    EXPECT_EQ(shownCell(window.DBGrid1, 0, "kol"), QStringLiteral("2.000"));
    EXPECT_EQ(shownCell(window.DBGrid1, 1, "kol"), QStringLiteral("4.000"));
    EXPECT_EQ(shownCell(window.DBGrid1, 0, "cena_r"), QStringLiteral("0.30"));
    EXPECT_TRUE(window.ui.kod->text().isEmpty());
    EXPECT_EQ(window.ui.kol->text(), QStringLiteral("0"));
    EXPECT_EQ(window.ui.cena_r->text(), QStringLiteral("0.30"));
    EXPECT_EQ(QApplication::focusWidget(), window.ui.kod);

    typeLine(window, QStringLiteral("21"), QStringLiteral("3"));
    EXPECT_EQ(lines(1, 0), QStringLiteral("7:4.000:%1,7:2.000:%2,21:3.000:%3").arg(oldBatch).arg(newBatch).arg(tieBatch));
    EXPECT_EQ(value(QStringLiteral("select quantity_rem from vtl_del_det where pkey=:K"), {{QStringLiteral("K"), newBatch}}),
              QStringLiteral("8.000"));
    // 4 × 0.285 × 1.2 = 1.37, 2 × 0.285 × 1.2 = 0.68, 3 × 0.0475 × 1.2 = 0.17
    EXPECT_EQ(value(QStringLiteral("select total from vtl_sales_mast where num=1 and typ=0")), QStringLiteral("2.22"));
    EXPECT_EQ(shownCell(window.DBGrid2, 0, "sumapl"), QStringLiteral("2.22"));

    window.ToolButton2->trigger();
    EXPECT_EQ(started(), QStringList{expectedPrintline(0, 1, 0)});
    EXPECT_TRUE(document::isPrinted(db().selectValue(QStringLiteral("select tim from vtl_sales_mast where num=1 and typ=0"))));
    EXPECT_TRUE(document::isPrinted(window.SQLQuery2.field(QStringLiteral("tim")).value()));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// An item typed while no customer is chosen opens the customer list first; Price and
// Disc are then proposed for the customer chosen there.
TEST_F(SalesLines, ItemBeforeTheCustomerAsksForTheCustomer)
{
    sales::TMainForm &window = open(salesStart(0));
    dialogs.answer([](QDialog &dialog) {
        auto &search = static_cast<vtl::TSearchForm &>(dialog);
        ASSERT_TRUE(search.SQLQuery1.locate(QStringLiteral("kod"), 12));
        EXPECT_TRUE(search.name().startsWith(QLatin1String("Route 7 Logistics      Company ID: 444555666")));
        search.ToolButton1->click();
    });
    enter(window.ui.kod, QStringLiteral("17"));
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("vtl::TSearchForm")});
    EXPECT_EQ(window.ui.klient->text(), QStringLiteral("12"));
    EXPECT_EQ(window.ui.klname->text(), QStringLiteral("Route 7 Logistics"));
    EXPECT_EQ(window.ui.cena_r->text(), QStringLiteral("0.10"));
    EXPECT_EQ(window.ui.to_pr->text(), QStringLiteral("5"));
}

struct AddCase
{
    const char *name;
    /// How the line is asked for: "button" (Add) or "enter" (Enter in the discount).
    const char *how;
    const char *klient;
    const char *kol;
    /// The lines stored afterwards, as "counterparty:quantity", or "" for none.
    const char *stored;
};

void PrintTo(const AddCase &c, std::ostream *os)
{
    *os << c.name;
}

class AddLine : public SalesLines, public ::testing::WithParamInterface<AddCase>
{
};

// Add with an empty customer stores the line for counterparty 0, Enter in the discount
// with an empty customer stores nothing; a quantity that is 0 or negative sends nothing
// and the focus returns to the item (one that is no number is refused by its field,
// test_enterchain.cpp).
TEST_P(AddLine, WhatIsSent)
{
    const AddCase &c = GetParam();
    sales::TMainForm &window = open(salesStart(0));
    window.ui.klient->setText(QString::fromLatin1(c.klient));
    window.ui.kod->setText(QStringLiteral("21"));
    window.ui.kol->setText(QString::fromLatin1(c.kol));
    window.ui.cena_r->setText(QStringLiteral("2"));
    if (QLatin1String(c.how) == QLatin1String("button"))
        vtl::test::click(window.ui.Addbtn);
    else
        enter(window.ui.to_pr, QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select ifnull(group_concat(concat(m.id_cp, ':', d.quantity)), '') from vtl_sales_det d "
                                   "join vtl_sales_mast m on m.num=d.num and m.typ=d.typ")),
              QString::fromLatin1(c.stored));
    if (QLatin1String(c.how) == QLatin1String("button") || *c.klient) {
        EXPECT_EQ(QApplication::focusWidget(), window.ui.kod);
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Entry, AddLine,
    ::testing::Values(AddCase{"button_without_customer", "button", "", "2", "0:2.000"},
                      AddCase{"enter_without_customer", "enter", "", "2", ""},
                      AddCase{"enter_with_customer", "enter", "7", "1.5", "7:1.500"},
                      AddCase{"quantity_zero", "button", "7", "0", ""},
                      AddCase{"quantity_negative", "button", "7", "-3", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Where selling beyond the stock is not allowed, the routine stores what the stock
// covers and the clerk is told how much was not sold; with no stock at all nothing is
// stored and the proposal stays.
TEST_F(SalesLines, SaleBeyondTheStock)
{
    sellBeyondStock(false);
    const qint64 batch = receive(7, 4);
    sales::TMainForm &window = open(salesStart(0));
    window.ui.klient->setText(QStringLiteral("7"));
    window.ui.kod->setText(QStringLiteral("7"));
    window.ui.kol->setText(QStringLiteral("6"));
    window.prodfin();
    EXPECT_EQ(lines(1, 0), QStringLiteral("7:4.000:%1").arg(batch));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.first().text, QStringLiteral("Not enough stock of item 7: 2 of 6 could not be sold."));

    messages.messages.clear();
    window.ui.kod->setText(QStringLiteral("7"));
    window.ui.kol->setText(QStringLiteral("1"));
    window.prodfin();
    EXPECT_EQ(lines(1, 0), QStringLiteral("7:4.000:%1").arg(batch));
    EXPECT_EQ(window.nomer->text(), QStringLiteral("1"));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.first().text, QStringLiteral("Not enough stock of item 7: 1 of 1 could not be sold."));
}

// The lines grid stores every editable column through its update statement: texts with
// quotes and backslashes unchanged, a new price and discount recompute the discount and
// VAT amounts and the total on the server; Delete asks first and only Yes deletes.
TEST_F(SalesLines, EditingAndDeletingLines)
{
    receive(21, 50);
    const qint64 number = createSales(clerk5, 0);
    sales::TMainForm &window = openNumber(salesStart(0), number);
    ASSERT_EQ(window.SQLQuery1.recordCount(), 1);
    const auto edit = [&window](const char *field, const QString &text) {
        vtl::test::clickCell(window.DBGrid1, 0, window.DBGrid1->columnOfField(QLatin1String(field)));
        press(Qt::Key_F2);
        press(Qt::Key_A, Qt::ControlModifier);
        type(text + u'\n');
    };
    const QString description = QStringLiteral("Wire \"blue\", 2 m \\ 'spare'");
    edit("name", description);
    edit("cena_r", QStringLiteral("10"));
    edit("to_pr", QStringLiteral("10"));
    edit("kol", QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|', name, quantity, price, disc_per, disc, vat) from vtl_sales_det")),
              description + QStringLiteral("|2.000|10.0000|10.000|1.000000|1.800000"));
    EXPECT_EQ(value(QStringLiteral("select total from vtl_sales_mast where num=:N"), {{QStringLiteral("N"), number}}),
              QStringLiteral("21.60"));
    EXPECT_EQ(shownCell(window.DBGrid2, 0, "sumapl"), QStringLiteral("21.60"));

    messages.answer(vtl::Answer::No);
    window.ui.del->trigger();
    messages.answer(vtl::Answer::Ignore);
    window.ui.del->trigger();
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_sales_det")), QStringLiteral("1"));
    messages.answer(vtl::Answer::Yes);
    window.ui.del->trigger();
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_sales_det")), QStringLiteral("0"));
    ASSERT_EQ(messages.messages.size(), 3);
    EXPECT_EQ(messages.messages.first(),
              (vtl::Message{vtl::Message::Kind::Confirmation, QStringLiteral("Delete"),
                            QStringLiteral("Are you sure you want to delete this item?")}));
    EXPECT_EQ(window.SQLQuery1.recordCount(), 0);

    // Nothing left: the question, then nothing.
    messages.answer(vtl::Answer::Yes);
    window.ui.del->trigger();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// A quantity the document does not allow (0 or below) is refused by the database in the
// clerk's language, and the grid shows the stored line again.
TEST_F(SalesLines, AQuantityTheDocumentDoesNotAllowIsRefused)
{
    receive(1, 50);
    const struct
    {
        const char *lang;
        const char *refusal;
    } cases[] = {{"en", "The quantity of a line must be above 0."}, {"bg", "Количеството на реда трябва да е над 0."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        messages.messages.clear();
        const qint64 number = createSales(clerk5, 0);
        sales::TMainForm &window = open(salesStart(0), clerk5, QLatin1String(c.lang));
        window.nomer->setText(QString::number(number));
        ASSERT_EQ(window.SQLQuery1.recordCount(), 1);
        vtl::test::clickCell(window.DBGrid1, 0, window.DBGrid1->columnOfField(QStringLiteral("kol")));
        press(Qt::Key_F2);
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("-6\n"));
        EXPECT_EQ(messages.errors(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(value(QStringLiteral("select quantity from vtl_sales_det where num=:N and typ=0"),
                        {{QStringLiteral("N"), number}}),
                  QStringLiteral("3.000"));
        EXPECT_EQ(shownCell(window.DBGrid1, 0, "kol"), QStringLiteral("3.000"));
    }
}

// A price and a quantity typed with all the decimals their columns hold reach the line.
TEST_F(SalesLines, AFourDecimalPriceIsStoredAsTyped)
{
    receive(21, 50);
    sales::TMainForm &window = open(salesStart(0));
    window.ui.klient->setText(QStringLiteral("1"));
    enter(window.ui.kod, QStringLiteral("21"));
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("2.125\n"));
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("2.3456\n"));
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("1.5\n"));
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    EXPECT_EQ(value(QStringLiteral("select concat_ws(' ', quantity, price, disc_per) from vtl_sales_det")),
              QStringLiteral("2.125 2.3456 1.500"));
}

TEST_F(SalesLines, DeleteAsksInBulgarian)
{
    createSales(clerk5, 0);
    sales::TMainForm &window = open(salesStart(0), clerk5, QStringLiteral("bg"));
    window.nomer->setText(QStringLiteral("1"));
    messages.answer(vtl::Answer::No);
    window.ui.del->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.first().caption, QStringLiteral("Изтриване"));
    EXPECT_EQ(messages.messages.first().text, QStringLiteral("Наистина ли искате да изтриете този ред?"));
}

// A document whose reopen was denied takes no line: Add says why and sends nothing.
TEST_F(SalesLines, DeniedDocumentTakesNoLine)
{
    const qint64 number = createSales(clerk3, 0);
    db().exec(QStringLiteral("insert into vtl_rights (userid, description, allowed) values (5, 'editfinished', 0)"));
    sales::TMainForm &window = openNumber(salesStart(0), number);
    EXPECT_TRUE(window.denied());
    EXPECT_TRUE(window.ui.deniedlbl->isVisible());
    EXPECT_EQ(started(), QStringList{expectedPrintline(0, number, 0)});
    window.ui.klient->setText(QStringLiteral("1"));
    window.ui.kod->setText(QStringLiteral("1"));
    window.ui.kol->setText(QStringLiteral("1"));
    vtl::test::click(window.ui.Addbtn);
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_sales_det")), QStringLiteral("1"));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().text.startsWith(QLatin1String("This document cannot be changed")));
}

// Wastage: no customer, VAT, price or discount, no Renew or Pick List; a service is not
// found; Enter in the quantity stores the line at once, with price 0, discount 0, the
// company's VAT rate and counterparty 0.
TEST_F(SalesLines, WastageKeys)
{
    const qint64 batch = receive(7, 10);
    sales::TMainForm &window = open(wastageStart());
    for (QWidget *hidden : std::initializer_list<QWidget *>{window.ui.klient, window.ui.dds, window.ui.cena_r, window.ui.to_pr})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_FALSE(window.ui.renewbtn->isVisible());
    EXPECT_FALSE(window.ui.PickListBtn->isVisible());
    EXPECT_EQ(window.ui.Addbtn->x(), window.ui.kol->x() + window.ui.kol->width() + 10);

    enter(window.ui.kod, QStringLiteral("4000020"));
    EXPECT_TRUE(window.ui.kod->text().isEmpty());
    enter(window.ui.kod, QStringLiteral("7"));
    EXPECT_EQ(window.ui.sname->text(), QStringLiteral("Steel bolt M7"));
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("3\n"));
    EXPECT_EQ(lines(1, 6), QStringLiteral("7:3.000:%1").arg(batch));
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|', m.id_cp, d.price, d.disc_per, d.vat_per) from vtl_sales_det d "
                                   "join vtl_sales_mast m on m.num=d.num and m.typ=d.typ")),
              QStringLiteral("0|0.0000|0.000|20.00"));
    EXPECT_EQ(QApplication::focusWidget(), window.ui.kod);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// Renew onto a new document copies the lines of the document chosen in the list, with
// what the clerk changed in the list's lines, under the proposed number, which the
// number field keeps showing.
TEST_F(SalesLines, RenewOntoANewDocument)
{
    const auto clerk = connectAs(clerk5);
    for (const char *line : {"call vtl_sales(7, 2, 0.3, 0, 20, 0, 7, 1, @result)",
                             "call vtl_sales(21, 5, 0.05, 10, 20, 0, 7, 1, @result)"})
        clerk->exec(QString::fromLatin1(line));
    sales::TMainForm &window = open(salesStart(0));
    EXPECT_EQ(window.nomer->text(), QStringLiteral("2"));
    dialogs.answer([](QDialog &dialog) {
        auto &search = static_cast<vtl::TSearchForm &>(dialog);
        ASSERT_TRUE(search.SQLQuery1.locate(QStringLiteral("kod"), 12));
        search.ToolButton1->click();
    });
    dialogs.answer([](QDialog &dialog) {
        auto &list = static_cast<vtl::TDokumentiForm &>(dialog);
        ASSERT_TRUE(list.SQLQuery1.locate(QStringLiteral("nomer"), 1));
        ASSERT_EQ(list.SQLQuery2.recordCount(), 2);
        ASSERT_TRUE(list.SQLQuery2.locate(QStringLiteral("kod"), 21));
        vtl::test::clickCell(list.DBGrid2, list.SQLQuery2.recNo(), 1);
        press(Qt::Key_F2);
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("8\n"));
        list.ToolButton7->click();
    });
    window.ui.renewbtn->trigger();
    EXPECT_EQ(window.nomer->text(), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(id, ':', quantity, ':', price, ':', disc_per) order by id) "
                                   "from vtl_sales_det where num=2 and typ=0")),
              QStringLiteral("7:2.000:0.3000:0.000,21:8.000:0.0500:10.000"));
    EXPECT_EQ(value(QStringLiteral("select id_cp from vtl_sales_mast where num=2 and typ=0")), QStringLiteral("12"));
    EXPECT_EQ(window.SQLQuery1.recordCount(), 2);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// Two tills open a new sales receipt for the walk-in customer at the same moment: both are
// proposed one number. Each clerk's Add makes a document of its own, which the window shows;
// each clerk's next line goes into that document, and the message about the stock counts
// only what that Add stored.
TEST_F(SalesLines, TwoClerksOnOneProposedNumberGetADocumentEach)
{
    sellBeyondStock(false);
    const qint64 batch = receive(7, 4);
    std::unique_ptr<document::TMainForm> tills[] = {DocumentTest::open(salesStart(4), clerk5),
                                                    DocumentTest::open(salesStart(4), clerk3)};
    for (auto &till : tills) {
        showWindow(*till);
        ASSERT_EQ(till->nomer->text(), QStringLiteral("1"));
    }
    const auto add = [](document::TMainForm &till, const char *quantity) {
        auto &window = static_cast<sales::TMainForm &>(till);
        window.ui.klient->setText(QStringLiteral("0"));
        window.ui.kod->setText(QStringLiteral("7"));
        window.ui.kol->setText(QLatin1String(quantity));
        window.prodfin();
    };
    add(*tills[0], "1");
    add(*tills[1], "1");
    EXPECT_EQ(tills[0]->nomer->text(), QStringLiteral("1"));
    EXPECT_EQ(tills[1]->nomer->text(), QStringLiteral("2"));
    add(*tills[0], "1");
    // One unit is left: the second till's Add of three stores it and is told of the other two.
    add(*tills[1], "3");
    EXPECT_EQ(lines(1, 4), QStringLiteral("7:1.000:%1,7:1.000:%1").arg(batch));
    EXPECT_EQ(lines(2, 4), QStringLiteral("7:1.000:%1,7:1.000:%1").arg(batch));
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(num, ':', usr) order by num) from vtl_sales_mast "
                                   "where typ=4")),
              QStringLiteral("1:%1,2:%2").arg(clerk5).arg(clerk3));
    for (auto &till : tills)
        EXPECT_EQ(till->SQLQuery1.recordCount(), 2);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.first().text, QStringLiteral("Not enough stock of item 7: 2 of 3 could not be sold."));
}

// Renew without a customer asks for one; closing that list stops it.
TEST_F(SalesLines, RenewWithoutACustomerStops)
{
    sales::TMainForm &window = open(salesStart(0));
    dialogs.answer([](QDialog &) { press(Qt::Key_Escape); });
    window.ui.renewbtn->trigger();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("vtl::TSearchForm")});
}

/// Conversion of proformas into invoices, with the second sales program it starts.
class Conversion : public SalesLines
{
protected:
    void TearDown() override
    {
        for (auto &process : running) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
        SalesLines::TearDown();
    }

    /// A proforma of three lines for customer 7: 6 of item 7, 2 of item 21, 1 of item 17.
    static qint64 proforma(qint64 number)
    {
        const auto clerk = connectAs(clerk5);
        for (const auto &[item, quantity] : {std::pair{7, 6}, std::pair{21, 2}, std::pair{17, 1}}) {
            clerk->exec(QStringLiteral("call vtl_prof(:I, :K, 1.25, 10, 20, 2, 7, :N, @result)"),
                        {{QStringLiteral("I"), item}, {QStringLiteral("K"), quantity}, {QStringLiteral("N"), number}});
        }
        return number;
    }

    QString secondSales(qint64 invoice) const
    {
        const vtl::db::ConnectionSettings settings = database().settings();
        return vtl::startlineHead(QStringLiteral("sales")) +
               vtl::connectionargs(settings.database, settings.user, settings.password, settings.host, settings.port) +
               vtl::scriptOption(vtl::option(u'q', QStringLiteral("query"), startArguments(proformaStart(2), clerk5))) +
               QStringLiteral(" -t 0 -n ") + QString::number(invoice);
    }

    std::vector<std::unique_ptr<QProcess>> running;
};

// The first conversion makes invoice 1 (no invoice yet) of the proforma's three lines
// under one number, the quantity that spans two batches as two rows; converting again
// makes a second invoice; both name the proforma. Each time the clerk is told and a
// second sales program is started for the invoice.
TEST_F(Conversion, ConvertTwice)
{
    receive(7, 4);
    receive(7, 10);
    receive(21, 5);
    receive(17, 5);
    const qint64 number = proforma(3);
    sales::TMainForm &window = openNumber(proformaStart(2), number);
    EXPECT_TRUE(window.ui.Convert->isVisible());
    const QString offered = lines(number, 2, QStringLiteral("vtl_prof_det"));

    window.ui.Convert->trigger();
    window.ui.Convert->trigger();
    for (qint64 made : {1, 2}) {
        EXPECT_EQ(value(QStringLiteral("select concat(id_cp, ' ', proforma) from vtl_sales_mast where num=:N and typ=0"),
                        {{QStringLiteral("N"), made}}),
                  QStringLiteral("7 %1").arg(number));
        EXPECT_EQ(value(QStringLiteral("select group_concat(concat(id, ':', q) order by id) from (select id, sum(quantity) q "
                                       "from vtl_sales_det where num=:N and typ=0 group by id) s"),
                        {{QStringLiteral("N"), made}}),
                  QStringLiteral("7:6.000,17:1.000,21:2.000"));
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_sales_mast")), QStringLiteral("2"));
    EXPECT_EQ(started(), (QStringList{secondSales(1), secondSales(2)}));
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.messages.first().text, QStringLiteral("The new Invoice was created"));
    // The proforma keeps its lines.
    EXPECT_EQ(lines(number, 2, QStringLiteral("vtl_prof_det")), offered);
}

// The second program is a real sales process: started with the recorded line it opens
// invoice 1 of type 0, which this test makes visible by denying its reopen (printed,
// no right to edit finished documents): the program then previews it through printdock.
TEST_F(Conversion, SecondProgramOpensTheNewInvoice)
{
    proforma(1);
    sales::TMainForm &window = openNumber(proformaStart(2), 1);
    window.ui.Convert->trigger();
    ASSERT_EQ(started().size(), 1);
    db().exec(QStringLiteral("update vtl_sales_mast set tim='10:00:00' where num=1 and typ=0"));
    db().exec(QStringLiteral("insert into vtl_rights (userid, description, allowed) values (5, 'editfinished', 0)"));

    const QString received = folder.filePath(QStringLiteral("printdock.args"));
    QFile printdock(folder.filePath(QStringLiteral("printdock")));
    ASSERT_TRUE(printdock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Written aside and moved, so that the file appears with its whole line.
    printdock.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(received).toUtf8());
    printdock.close();

    const QStringList arguments = vtl::splitCommandLine(started().first());
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(folder.path());
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(qEnvironmentVariable("VTL_PROGRAM_DIR") + QStringLiteral("/sales"), arguments.mid(1));
    ASSERT_TRUE(process->waitForStarted(30000));
    running.push_back(std::move(process));
    for (int waited = 0; !QFile::exists(received) && waited < 300; ++waited)
        QTest::qWait(100);
    QFile args(received);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly)) << running.back()->readAll().toStdString();
    const QStringList words = QString::fromUtf8(args.readAll()).trimmed().split(u' ');
    EXPECT_EQ(vtl::option(u'i', QString(), words), QStringLiteral("0"));
    EXPECT_EQ(vtl::decrypt(vtl::option(u'q', QString(), words)), QStringLiteral("\"set @num:=1;set @typ:=0;\""));
}

// A proforma without lines converts nothing and says so; the message of a failing
// start of the second program comes after the invoice was made.
TEST_F(Conversion, NothingToConvert)
{
    sales::TMainForm &window = open(proformaStart(2));
    window.ui.Convert->trigger();
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_sales_mast")), QStringLiteral("0"));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.first().text, QStringLiteral("The proforma has no lines to convert."));
    EXPECT_TRUE(started().isEmpty());
}

// -n opens the document at start.
TEST_F(SalesLines, NumberGivenAtStart)
{
    const qint64 number = createSales(clerk5, 0);
    QStringList arguments = startArguments(salesStart(0), clerk5);
    arguments << QStringLiteral("-n") << QString::number(number);
    m_window = DocumentTest::open(QStringLiteral("sales"), arguments);
    EXPECT_EQ(m_window->nomer->text(), QString::number(number));
    EXPECT_EQ(m_window->SQLQuery1.recordCount(), 1);
    EXPECT_EQ(m_window->SQLQuery2.recordCount(), 1);
}

// The window's messages come from the catalogue of the configured language.
TEST_F(Conversion, MessagesInTheConfiguredLanguage)
{
    sales::TMainForm &window = open(proformaStart(2), clerk5, QStringLiteral("bg"));
    window.ui.Convert->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.first().text, QStringLiteral("Проформата няма редове за превръщане."));
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("bg")}) {
        const std::optional<vtl::Catalogue> catalogue = vtl::embeddedCatalogue(QStringLiteral("sales"), lang);
        ASSERT_TRUE(catalogue);
        for (const char *identifier : {"tmainform.unsold.message", "tmainform.invoicecreated.message",
                                       "tmainform.noinvoice.message", "tmainform.nolines.message",
                                       "tmainform.denied.message"})
            EXPECT_TRUE(catalogue->contains(QLatin1String(identifier))) << lang.toStdString() << ' ' << identifier;
    }
}

} // namespace
} // namespace documents::test
