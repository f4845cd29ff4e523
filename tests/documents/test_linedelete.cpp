/*
 * Tests deleting one line of a stored document through the window's Delete Item action. The
 * parameterised suite builds a document whose line something else depends on: a sale from the
 * receipt's batch, or a correction naming the line. It then opens the module's window on that
 * document once per language, answers the confirmation with Yes, and expects exactly one error in
 * that language. A snapshot of every line and header table must stay unchanged. A separate test
 * deletes an unsold line and checks that both the window's summary and the stored header fall to
 * the remaining line's total.
 */
#include "tests/documents/documentfixture.h"

#include "tests/support/gui.h"

#include <QAction>

#include <functional>

namespace documents::test {
namespace {

// Delete Item on a line that other rows depend on: the server refuses, the window says so
// in its language, and the line, its stock and every total stay.
struct DependentLine
{
    // Used as the test name suffix by the instantiation's name generator and by PrintTo.
    const char *name;
    // Builds the module's start description for open(); the sales and proforma cases bind their
    // type argument in a lambda.
    std::function<Start()> start;
    /// Makes the document and what depends on its line; returns the document's number.
    std::function<qint64()> make;
    // Expected error text as UTF-8, compared with the single error the deletion must raise; the
    // Bulgarian text is why fromUtf8 is used.
    const char *en;
    const char *bg;
};
// Found by gtest through argument lookup, so a failing case prints its name instead of the
// struct's raw bytes.
void PrintTo(const DependentLine &line, std::ostream *out) { *out << line.name; }

/// The tool button "Delete Item", as the clerk presses it.
void deleteItem(document::TMainForm &window)
{
    // Looked up by object name. A failed ASSERT here returns only from this helper, so the
    // caller's expectations still run after a missing action.
    QAction *del = window.findChild<QAction *>(QStringLiteral("del"));
    ASSERT_TRUE(del);
    del->trigger();
}

class LineDelete : public DocumentTest, public ::testing::WithParamInterface<DependentLine>
{
protected:
    /// Every line and header of every family.
    static QString everything()
    {
        // Joins each table's rows, ordered by key, into one string. Comparing two snapshots
        // therefore catches any changed quantity, remainder, item count or total, and any added or
        // removed row.
        return value(QStringLiteral(
            "select concat_ws(' | ',"
            " (select group_concat(concat_ws(':', pkey, quantity, quantity_rem) order by pkey) from vtl_del_det),"
            " (select group_concat(concat_ws(':', num, typ, items, total) order by num, typ) from vtl_del_mast),"
            " (select group_concat(concat_ws(':', pkey, quantity) order by pkey) from vtl_sales_det),"
            " (select group_concat(concat_ws(':', num, typ, total) order by num, typ) from vtl_sales_mast),"
            " (select group_concat(concat_ws(':', pkey, quantity) order by pkey) from vtl_prof_det),"
            " (select group_concat(concat_ws(':', num, typ, total) order by num, typ) from vtl_prof_mast))"));
    }
};

TEST_P(LineDelete, IsRefusedInTheWindowsLanguageAndNothingChanges)
{
    // make runs once before the loop, so both languages work on the same document, and the
    // snapshot is taken with its dependents already stored.
    const qint64 number = GetParam().make();
    const QString before = everything();
    // The refused deletion leaves the database as it was, so the second language starts from the
    // same state as the first.
    for (const auto &[lang, expected] : {std::pair{"en", GetParam().en}, std::pair{"bg", GetParam().bg}}) {
        SCOPED_TRACE(lang);
        auto window = open(GetParam().start(), clerk5, QString::fromLatin1(lang));
        vtl::test::showWindow(*window);
        // Setting the number loads the document; the assertion makes sure its line is shown before
        // the deletion is tried.
        window->nomer->setText(QString::number(number));
        ASSERT_EQ(window->SQLQuery1.recordCount(), 1);
        // Cleared so only the deletion's messages count; Yes answers the confirmation, so the
        // request reaches the server, which refuses it.
        messages.messages.clear();
        messages.answer(vtl::Answer::Yes);
        deleteItem(*window);

        EXPECT_EQ(messages.errors(), QStringList{QString::fromUtf8(expected)});
        EXPECT_EQ(everything(), before);
        // After the refusal the grid still shows the line, and the query holds no pending change.
        EXPECT_EQ(window->SQLQuery1.recordCount(), 1);
        EXPECT_EQ(window->SQLQuery1.pendingCount(), 0);
    }
}

// Both pairs of texts name item 1, the item on the line each case's document depends on.
const char *const soldEn = "The line of item 1 cannot be deleted: goods of its batch were sold.";
const char *const soldBg = "Редът на артикул 1 не може да бъде изтрит: от партидата му има продажби.";
const char *const correctedEn = "The line of item 1 cannot be deleted: a correction names it.";
const char *const correctedBg = "Редът на артикул 1 не може да бъде изтрит: към него има корекция.";

INSTANTIATE_TEST_SUITE_P(
    Lines, LineDelete,
    ::testing::Values(
        // createSales sells 3 of the receipt's 10.
        DependentLine{"ReceiptLinePartlySold", receiptStart,
                      [] {
                          const qint64 receipt = DocumentTest::createReceipt(clerk5);
                          DocumentTest::createSales(clerk5, 0);
                          // The receipt's number is returned, not the sale's, because the
                          // receipt's line is the one whose deletion is tried.
                          return receipt;
                      },
                      soldEn, soldBg},
        DependentLine{"ReceiptLineSoldOut", receiptStart,
                      [] {
                          const qint64 receipt = DocumentTest::createReceipt(clerk5);
                          DocumentTest::connectAs(clerk5)->exec(
                              QStringLiteral("call vtl_sales(1, 10, 2.5, 0, 20, 4, 1, 0, @result)"));
                          return receipt;
                      },
                      soldEn, soldBg},
        DependentLine{"ReceiptLineCorrected", receiptStart,
                      [] {
                          const qint64 receipt = DocumentTest::createReceipt(clerk5);
                          // The correction names the receipt's line, which must block the deletion
                          // with the correction text rather than the sold text.
                          DocumentTest::createReceiptCorrection(clerk5, receipt);
                          return receipt;
                      },
                      correctedEn, correctedBg},
        DependentLine{"SalesLineCorrected", [] { return salesStart(0); },
                      [] {
                          // The receipt is stored first so the invoice has stock to sell from.
                          DocumentTest::createReceipt(clerk5);
                          const qint64 invoice = DocumentTest::createSales(clerk5, 0);
                          DocumentTest::createSalesCorrection(clerk5, invoice, 1);
                          return invoice;
                      },
                      correctedEn, correctedBg},
        DependentLine{"ProformaLineCorrected", [] { return proformaStart(2); },
                      [] {
                          const qint64 proforma = DocumentTest::createSales(clerk5, 2, true);
                          DocumentTest::createSalesCorrection(clerk5, proforma, 3, true);
                          return proforma;
                      },
                      correctedEn, correctedBg}),
    [](const auto &info) { return std::string(info.param.name); });

// An unsold line deletes, and the Summary shows the receipt's total without it.
TEST_F(DocumentTest, DeletedReceiptLineLeavesTheTotal)
{
    // The receipt comes with one line whose total is 24.00; the call adds a second line to the
    // same document through the bound :NUM.
    const qint64 receipt = createReceipt(clerk5);
    // 5 × 0.90 × 1.20 = 5.40 beside the first line's 24.00.
    connectAs(clerk5)->exec(
        QStringLiteral("call vtl_del_old(1, 5, 1, 10, 0.9, 25, 1.25, '0000-00-00', '', '', 20, 0, :NUM, @result)"),
        {{QStringLiteral("NUM"), receipt}});
    auto window = open(receiptStart(), clerk5);
    vtl::test::showWindow(*window);
    window->nomer->setText(QString::number(receipt));
    // Before deletion the summary is 24.00 + 5.40 = 29.40.
    ASSERT_EQ(window->SQLQuery2.field(QStringLiteral("sumapl")).toString(), QStringLiteral("29.40"));

    messages.answer(vtl::Answer::Yes);
    deleteItem(*window);

    // Joined errors are printed only when the expectation fails.
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    EXPECT_EQ(window->SQLQuery1.recordCount(), 1);
    // 24.00 remaining shows that the 5.40 line was the one deleted, and that the summary was read
    // again after the deletion.
    EXPECT_EQ(window->SQLQuery2.field(QStringLiteral("sumapl")).toString(), QStringLiteral("24.00"));
    // The stored header's item count and total are updated too, not only the window.
    EXPECT_EQ(value(QStringLiteral("select concat_ws(' ', items, total) from vtl_del_mast where num=:N and typ=0"),
                    {{QStringLiteral("N"), receipt}}),
              QStringLiteral("1 24.00"));
}

} // namespace
} // namespace documents::test
