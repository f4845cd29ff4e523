/*
 * Parameterised and plain GoogleTest cases drive document windows opened through the DocumentTest
 * fixture and compare what each window shows with what the database holds. Proposal creates
 * documents first and then checks the number a new document proposes in each module. Summary
 * creates one document, fixes its dates, opens it and edits cells of the summary grid DBGrid2,
 * reading each value back both from the table and from SQLQuery2. Header covers the stored total,
 * a save racing another clerk's line, the header box, the documents list behind the number button,
 * and where focus lands after the number and after New Document.
 */
#include "tests/documents/documentfixture.h"

#include "common/widgets/dbgrid.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QTest>

#include <functional>

namespace documents::test {
namespace {

using vtl::test::showWindow;

// One proposal case: the module to open, the documents to make before opening it, and the number
// text the new window must propose.
struct ProposalCase
{
    // Used by PrintTo and by the name generator of the instantiation, so each name must be unique
    // and made only of letters, digits and underscores, as GoogleTest requires of test names.
    const char *name;
    Start start;
    /// Documents made before the module starts.
    std::function<void()> before;
    // Expected text of the number field; an empty string means the module proposes nothing.
    const char *proposal;
};

// GoogleTest calls this to print the parameter in failure output, so a failing case shows its name
// rather than raw bytes.
void PrintTo(const ProposalCase &c, std::ostream *os)
{
    *os << c.name;
}

class Proposal : public DocumentTest, public ::testing::WithParamInterface<ProposalCase>
{
};

// A new document proposes one more than the highest number among the headers of every
// type of its series; a series without documents proposes "1" in sales and protocol and
// nothing in the others.
TEST_P(Proposal, NextNumberOfTheTypesSeries)
{
    // Must run before the window opens, because the proposal is computed when the window reads the
    // existing headers.
    GetParam().before();
    auto window = open(GetParam().start, clerk5);
    EXPECT_EQ(window->nomer->text(), QString::fromLatin1(GetParam().proposal));
    EXPECT_EQ(window->dat->date(), QDate::currentDate());
    // A new document has neither its lines query nor its summary query open until a number with a
    // header is entered.
    EXPECT_FALSE(window->SQLQuery1.isOpen());
    EXPECT_FALSE(window->SQLQuery2.isOpen());
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// Invoices (0) and their corrections (1) share series 0, sales receipts (4) series 4,
// proforma invoices (2) series 2 on their own tables; receipts and their corrections share.
void invoicesAndACorrection()
{
    // Three headers land in series 0, so both an invoice and a correction propose 4, while series
    // 4 and the proforma tables still see none of them.
    DocumentTest::createSales(clerk5, 0);
    const qint64 second = DocumentTest::createSales(clerk5, 0);
    DocumentTest::createSalesCorrection(clerk5, second, 1);
}

// Worked examples: two receipts give 3; one receipt gives 2 to receiptfix, since the two share a
// series; a proforma after these invoices gives 2, because proformas count only their own table.
INSTANTIATE_TEST_SUITE_P(
    Modules, Proposal,
    ::testing::Values(
        ProposalCase{"receipt_first", receiptStart(), [] {}, ""},
        ProposalCase{"receiptfix_first", receiptfixStart(), [] {}, ""},
        ProposalCase{"sales_first", salesStart(0), [] {}, "1"},
        ProposalCase{"salesfix_first", salesfixStart(1), [] {}, ""},
        ProposalCase{"protocol_first", protocolStart(), [] {}, "1"},
        ProposalCase{"receipt_after_receipts", receiptStart(), [] { DocumentTest::createReceipt(clerk5); DocumentTest::createReceipt(clerk5); }, "3"},
        ProposalCase{"receiptfix_in_the_receipts_series", receiptfixStart(), [] { DocumentTest::createReceipt(clerk5); }, "2"},
        ProposalCase{"invoice_after_a_correction", salesStart(0), invoicesAndACorrection, "4"},
        ProposalCase{"correction_after_invoices", salesfixStart(1), invoicesAndACorrection, "4"},
        ProposalCase{"sales_receipt_own_series", salesStart(4), invoicesAndACorrection, "1"},
        ProposalCase{"proforma_own_tables", proformaStart(2),
                     [] { invoicesAndACorrection(); DocumentTest::createSales(clerk5, 2, true); }, "2"},
        ProposalCase{"protocol_after_protocols", protocolStart(), [] { DocumentTest::createProtocol(clerk5); }, "2"}),
    [](const auto &info) { return std::string(info.param.name); });

/// Types into a cell of a grid the way a user does, and leaves it with Enter.
void editCell(vtl::widgets::DBGrid *grid, const QString &field, const QString &text)
{
    // A negative column means the grid has no such field. The ASSERT ends only this helper, not
    // the calling test.
    const int column = grid->columnOfField(field);
    ASSERT_GE(column, 0) << field.toStdString();
    // Row 0, because the summary grid of an opened document holds exactly one record.
    vtl::test::editCell(grid, 0, column, text);
}

// One summary case; table and type select the header row by its num and typ columns, which
// stored() reads back.
struct SummaryCase
{
    const char *name;
    Start start;
    const char *table;
    qint64 type;
    /// Makes the document (as clerk 5) and returns its number.
    std::function<qint64()> create;
};

void PrintTo(const SummaryCase &c, std::ostream *os)
{
    *os << c.name;
}

class Summary : public DocumentTest, public ::testing::WithParamInterface<SummaryCase>
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // Dates are set before the window opens so it reads them: 2024-01-10 minus 2024-01-01
        // gives the 9 net days the first test expects.
        number = GetParam().create();
        db().exec(QStringLiteral("update %1 set dat='2024-01-01', dat_cash='2024-01-10' where num=:NUM and typ=:TIP")
                      .arg(QLatin1String(GetParam().table)),
                  {{QStringLiteral("NUM"), number}, {QStringLiteral("TIP"), GetParam().type}});
        window = openDocument(GetParam().start, clerk5, number);
        // Later edits go to row 0, so exactly one summary record must be present.
        ASSERT_TRUE(window->SQLQuery2.isOpen());
        ASSERT_EQ(window->SQLQuery2.recordCount(), 1);
    }

    // Reads the column straight from the table, bypassing the window, so a value only shown but
    // never saved fails the comparison.
    QString stored(const char *column)
    {
        return value(QStringLiteral("select %1 from %2 where num=:NUM and typ=:TIP")
                         .arg(QLatin1String(column), QLatin1String(GetParam().table)),
                     {{QStringLiteral("NUM"), number}, {QStringLiteral("TIP"), GetParam().type}});
    }

    // The window's current value, which may differ from stored() if the window did not re-read
    // after a save.
    QString shown(const char *field) { return window->SQLQuery2.field(QString::fromLatin1(field)).toString(); }

    qint64 number = 0;
    std::unique_ptr<document::TMainForm> window;
};

// The due date is typed directly or as days after the document date; after the save
// both columns agree.
TEST_P(Summary, DueDateAndNetDaysAreStored)
{
    // 9 = January 10 minus January 1.
    EXPECT_EQ(shown("dni"), QStringLiteral("9"));
    editCell(window->DBGrid2, QStringLiteral("dat_cash"), QStringLiteral("2024-01-20"));
    EXPECT_EQ(stored("dat_cash"), QStringLiteral("2024-01-20"));
    // The typed due date of January 20 gives 20 - 1 = 19 net days.
    EXPECT_EQ(shown("dni"), QStringLiteral("19"));

    editCell(window->DBGrid2, QStringLiteral("dni"), QStringLiteral("30"));
    // 30 days after January 1 is January 31.
    EXPECT_EQ(stored("dat_cash"), QStringLiteral("2024-01-31"));
    EXPECT_EQ(shown("dat_cash"), QStringLiteral("2024-01-31"));

    // The apostrophe and the double quotes check that the text reaches the table unchanged.
    editCell(window->DBGrid2, QStringLiteral("remark"), QStringLiteral("Deliver before noon, it's \"urgent\""));
    EXPECT_EQ(stored("remark"), QStringLiteral("Deliver before noon, it's \"urgent\""));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// The payment type comes from the pick list; closing it with Esc keeps the old one.
TEST_P(Summary, PaymentTypeIsPicked)
{
    const int payment = window->DBGrid2->columnOfField(QStringLiteral("tippayname"));
    // Escape closes the pick list without a choice, so type_pay keeps the 0 it had after the
    // document was made.
    dialogs.answer([](QDialog &dialog) { vtl::test::press(Qt::Key_Escape); (void)dialog; });
    vtl::test::doubleClickCell(window->DBGrid2, 0, payment);
    EXPECT_EQ(stored("type_pay"), QStringLiteral("0"));

    dialogs.answer([](QDialog &dialog) {
        auto &search = static_cast<vtl::TSearchForm &>(dialog);
        // Selects the payment row with kod 2 and confirms it with ToolButton1; that row's name is
        // expected to show as Card.
        ASSERT_TRUE(search.SQLQuery1.locate(QStringLiteral("kod"), 2));
        search.ToolButton1->click();
    });
    vtl::test::doubleClickCell(window->DBGrid2, 0, payment);
    // Both double-clicks must have shown the search form, including the one closed with Escape.
    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("vtl::TSearchForm"), QStringLiteral("vtl::TSearchForm")}));
    EXPECT_EQ(stored("type_pay"), QStringLiteral("2"));
    EXPECT_EQ(shown("tippayname"), QStringLiteral("Card"));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// proforma_correction opens salesfix with the proforma flag and reads type 3 from the proforma
// header table.
INSTANTIATE_TEST_SUITE_P(
    Modules, Summary,
    ::testing::Values(
        SummaryCase{"receipt", receiptStart(), "vtl_del_mast", 0, [] { return DocumentTest::createReceipt(clerk5); }},
        SummaryCase{"receiptfix", receiptfixStart(), "vtl_del_mast", 1,
                    [] { return DocumentTest::createReceiptCorrection(clerk5, DocumentTest::createReceipt(clerk5)); }},
        SummaryCase{"invoice", salesStart(0), "vtl_sales_mast", 0, [] { return DocumentTest::createSales(clerk5, 0); }},
        SummaryCase{"proforma", proformaStart(2), "vtl_prof_mast", 2,
                    [] { return DocumentTest::createSales(clerk5, 2, true); }},
        SummaryCase{"salesfix", salesfixStart(1), "vtl_sales_mast", 1,
                    [] { return DocumentTest::createSalesCorrection(clerk5, DocumentTest::createSales(clerk5, 0), 1); }},
        SummaryCase{"proforma_correction", salesfixStart(3, true), "vtl_prof_mast", 3,
                    [] {
                        return DocumentTest::createSalesCorrection(clerk5, DocumentTest::createSales(clerk5, 2, true), 3,
                                                                   true);
                    }},
        SummaryCase{"protocol", protocolStart(), "vtl_protocol_mast", 0, [] { return DocumentTest::createProtocol(clerk5); }}),
    [](const auto &info) { return std::string(info.param.name); });

class Header : public DocumentTest
{
};

// receipt stores a typed total; receiptfix lets it be typed but puts the stored one back.
TEST_F(Header, TotalIsStoredOnlyByReceipt)
{
    // A receipt keeps the total typed into the summary grid.
    const qint64 receiptNumber = createReceipt(clerk5);
    auto receipt = openDocument(receiptStart(), clerk5, receiptNumber);
    editCell(receipt->DBGrid2, QStringLiteral("sumapl"), QStringLiteral("123.45"));
    EXPECT_EQ(value(QStringLiteral("select total from vtl_del_mast where num=:NUM and typ=0"),
                    {{QStringLiteral("NUM"), receiptNumber}}),
              QStringLiteral("123.45"));

    const qint64 correction = createReceiptCorrection(clerk5, receiptNumber);
    // Read before the edit, so the comparison after it proves the typed 999 was discarded.
    const QString total =
        value(QStringLiteral("select total from vtl_del_mast where num=:NUM and typ=1"), {{QStringLiteral("NUM"), correction}});
    auto receiptfix = openDocument(receiptfixStart(), clerk5, correction);
    editCell(receiptfix->DBGrid2, QStringLiteral("sumapl"), QStringLiteral("999"));
    EXPECT_EQ(value(QStringLiteral("select total from vtl_del_mast where num=:NUM and typ=1"),
                    {{QStringLiteral("NUM"), correction}}),
              total);
    // The window also shows the stored total again, not the typed one.
    EXPECT_EQ(receiptfix->SQLQuery2.field(QStringLiteral("sumapl")).toString(), total);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// Another clerk adds a line while the receipt is open: saving a remark keeps the total those
// lines made, it does not put back the one read when the receipt was opened.
TEST_F(Header, ASummaryEditOfAnotherFieldKeepsTheStoredTotal)
{
    const qint64 number = createReceipt(clerk5);
    auto receipt = openDocument(receiptStart(), clerk5, number);
    const QString opened = receipt->SQLQuery2.field(QStringLiteral("sumapl")).toString();
    // A second connection, as another clerk, adds a line through the stored procedure, so the
    // stored total changes under the open window.
    connectAs(clerk3)->exec(QStringLiteral("call vtl_del_old(1, 4, 2, 0, 2, 25, 2.5, '0000-00-00', '', '', 20, 0, :NUM,"
                                           " @result)"),
                            {{QStringLiteral("NUM"), number}});
    const QString total = QStringLiteral("select total from vtl_del_mast where num=:NUM and typ=0");
    const QString grown = value(total, {{QStringLiteral("NUM"), number}});
    // Without a changed total this test could not tell a kept total from a restored one.
    ASSERT_NE(grown, opened);

    editCell(receipt->DBGrid2, QStringLiteral("remark"), QStringLiteral("checked"));

    EXPECT_EQ(value(total, {{QStringLiteral("NUM"), number}}), grown);
    EXPECT_EQ(value(QStringLiteral("select remark from vtl_del_mast where num=:NUM and typ=0"), {{QStringLiteral("NUM"), number}}),
              QStringLiteral("checked"));
    // After the remark is saved, the window shows the grown total rather than the value read when
    // it opened.
    EXPECT_EQ(receipt->SQLQuery2.field(QStringLiteral("sumapl")).toString(), grown);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// Opening a document fills the header box from its header; a number without a header
// empties it.
TEST_F(Header, HeaderBoxFollowsTheDocument)
{
    const qint64 number = createSales(clerk5, 0);
    auto window = openDocument(salesStart(0), clerk5, number);
    EXPECT_EQ(window->klient->text(), QStringLiteral("1"));
    EXPECT_EQ(window->klname->text(), QStringLiteral("Acme Trading"));
    EXPECT_EQ(window->SQLQuery1.recordCount(), 1);
    // Only one sales document was made, so number + 1 has no header and the box and both queries
    // are cleared.
    window->nomer->setText(QString::number(number + 1));
    EXPECT_TRUE(window->klient->text().isEmpty());
    EXPECT_TRUE(window->klname->text().isEmpty());
    EXPECT_FALSE(window->SQLQuery1.isOpen());
    EXPECT_FALSE(window->SQLQuery2.isOpen());
}

// The number button opens the documents list; a chosen row's number opens it.
TEST_F(Header, NumberButtonOpensTheDocumentsList)
{
    const qint64 first = createReceipt(clerk5);
    createReceipt(clerk5);
    // A header with num 0 exists, yet the list must still show only the two real receipts.
    db().exec(QStringLiteral("insert into vtl_del_mast (num, typ, id_cp, usr) values (0, 0, 1, 5)"));
    auto receipt = open(receiptStart(), clerk5);
    showWindow(*receipt);
    dialogs.answer([first](QDialog &dialog) {
        auto &list = static_cast<vtl::TDokumentiForm &>(dialog);
        EXPECT_EQ(list.SQLQuery1.recordCount(), 2);
        ASSERT_TRUE(list.SQLQuery1.locate(QStringLiteral("nomer"), first));
        // ToolButton7 takes the chosen row's number; ToolButton8 closes the list without a choice.
        list.ToolButton7->click();
    });
    receipt->nomer->buttonClicked();
    EXPECT_EQ(receipt->nomer->text(), QString::number(first));
    EXPECT_EQ(receipt->SQLQuery1.recordCount(), 1);

    // An invoice in the sales tables must not appear in the proforma module's list, which expects
    // a single proforma row.
    createSales(clerk5, 0);
    const qint64 proforma = createSales(clerk5, 2, true);
    auto sales = open(proformaStart(2), clerk5);
    showWindow(*sales);
    dialogs.answer([](QDialog &dialog) {
        auto &list = static_cast<vtl::TDokumentiForm &>(dialog);
        ASSERT_EQ(list.SQLQuery1.recordCount(), 1);
        EXPECT_EQ(list.SQLQuery1.field(QStringLiteral("tfp")).toString(), QStringLiteral("Proforma invoice"));
        list.ToolButton7->click();
    });
    sales->nomer->buttonClicked();
    EXPECT_EQ(sales->nomer->text(), QString::number(proforma));

    // Closing the list leaves the number as it was; a correction module's focus goes back.
    auto receiptfix = open(receiptfixStart(), clerk5);
    showWindow(*receiptfix);
    const QString proposal = receiptfix->nomer->text();
    dialogs.answer([](QDialog &dialog) { static_cast<vtl::TDokumentiForm &>(dialog).ToolButton8->click(); });
    receiptfix->nomer->buttonClicked();
    EXPECT_EQ(receiptfix->nomer->text(), proposal);
    // Choosing a row on receiptfix hands focus back to the number field.
    dialogs.answer([](QDialog &dialog) { static_cast<vtl::TDokumentiForm &>(dialog).ToolButton7->click(); });
    receiptfix->nomer->buttonClicked();
    EXPECT_EQ(receiptfix->focusWidget(), receiptfix->nomer);
}

// Enter in the number field moves on to the module's next field; New Document proposes
// a number and goes to the field a new document starts with.
TEST_F(Header, FocusAfterTheNumberAndANewDocument)
{
    // Expected object names of the focused widget after Enter in the number field and after New
    // Document.
    struct Next
    {
        Start start;
        const char *afterEnter;
        const char *afterNew;
    };
    createSales(clerk5, 0);
    for (const Next &next : {Next{receiptStart(), "klient", "klient"}, Next{receiptfixStart(), "nomerdok", "nomerdok"},
                             Next{salesStart(0), "dat", "klient"}, Next{wastageStart(), "dat", "dat"},
                             Next{salesfixStart(1), "nomerdok", "nomerdok"}, Next{protocolStart(), "dat", "klient"}}) {
        // Labels each expectation with the module, because a single test loops over six modules.
        const std::string what = (next.start.program + next.start.tail).toStdString();
        auto window = open(next.start, clerk5);
        showWindow(*window);
        const QString proposal = window->nomer->text();
        vtl::test::focus(window->nomer);
        vtl::test::press(Qt::Key_Return);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(next.afterEnter)) << what;

        // A typed number of 77 is replaced by the fresh proposal, showing that New Document
        // recomputes the number rather than keeping the typed one.
        window->nomer->setText(QStringLiteral("77"));
        window->add->trigger();
        EXPECT_EQ(window->nomer->text(), proposal) << what;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(next.afterNew)) << what;
    }
}

} // namespace
} // namespace documents::test
