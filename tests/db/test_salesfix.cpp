/*
 * Tests the stored routines that correct one line of a sales or proforma document, running every
 * test once per family through a parameterised fixture. SetUp builds a new item, counterparty,
 * batch of 10 and a document selling 5 from it, then records the document's number and the key of
 * its line. Each helper calls the family's correction routine the way the corrections module does,
 * or reads back what the routine left behind: correction lines, the batch's remaining quantity and
 * the correction document's total. Tests chain the helpers in order: they correct first, then look
 * up the correction line by the number the routine returned.
 */
#include "common/db/error.h"
#include "tests/db/dbtest.h"

using namespace dbtest;

namespace {

// vtl_salesfix and vtl_prof_cor correct one line of a sales (proforma) document.
class SalesCorrectionTest : public DatabaseTest, public ::testing::WithParamInterface<Family>
{
protected:
    // Read from the test parameter in the member initialiser; every query below takes its table
    // names, routine and document types from it.
    const Family &family = GetParam();
    int item = 0;
    int customer = 0;
    qlonglong batch = 0;
    qlonglong document = 0; ///< the corrected document, one line of 5 at 10.00 with 20% VAT
    // The largest line key of the document, which is the line that the correction helpers correct
    // by default.
    qlonglong line = 0;

    void SetUp() override
    {
        DatabaseTest::SetUp();
        newDocument();
    }

    // Replaces every member with a new item, counterparty, batch and document, so a loop can start
    // each case from an untouched line; rows of earlier cases stay in the database.
    void newDocument()
    {
        item = newItem();
        customer = newCounterparty();
        batch = newBatch(item, 10);
        // Takes 5 of the batch's 10 under the next free number of the document type's series.
        document = sell(family.sales, item, 5, family.docType, customer, nextNumber(family.docType));
        line = whole(QStringLiteral("select max(pkey) from %1 where num = :N and typ = :T").arg(family.det),
                     {{"N", document}, {"T", family.docType}});
    }

    qlonglong nextNumber(int type)
    {
        // One above the largest number used by any type of the same series as the given type, or 1
        // when the series has none; with numbers 3 and 7 in the series it returns 8.
        return 1 + whole(QStringLiteral("select ifnull(max(m.num), 0) from %1 m join vtl_type_sales t on t.id = m.typ"
                                        " where t.series = (select series from vtl_type_sales where id = :T)")
                             .arg(family.mast),
                         {{"T", type}});
    }
    /// The routine as the corrections module calls it, for a line of the corrected document
    /// (by default the document's own line); returns @result.
    qlonglong correct(qlonglong correctionKey, double quantity, qlonglong proposed, qlonglong correctedLine = 0)
    {
        // abs(...)*-1 turns every requested quantity negative, so asking for 2 or -2 both take 2
        // back; @result is a session variable, read by the select on the same connection.
        db().exec(QStringLiteral("call %1(:PKEYKOR, :PKEYDOK, :NOMER, abs(:KOREKCIQ)*-1, :TIP, :NOMERKOR, :KOD_KL,"
                                 " @result)").arg(family.fix),
                  {{"PKEYKOR", correctionKey}, {"PKEYDOK", correctedLine ? correctedLine : line}, {"NOMER", document},
                   {"KOREKCIQ", quantity}, {"TIP", family.fixType}, {"NOMERKOR", proposed}, {"KOD_KL", customer}});
        return whole(QStringLiteral("select @result as nomer"));
    }
    qlonglong lastLineOf(qlonglong number, int type)
    {
        // The same lookup newDocument uses for its line, for any number and type.
        return whole(QStringLiteral("select max(pkey) from %1 where num = :N and typ = :T").arg(family.det),
                     {{"N", number}, {"T", type}});
    }
    /// The correction lines of the corrected line, "key:quantity" by key.
    QString corrections()
    {
        // group_concat yields null when no line points at the corrected line, which the tests
        // compare with an empty QString.
        return text(QStringLiteral("select group_concat(concat(num, ':', quantity) order by pkey) from %1"
                                   " where num_c = :L").arg(family.det),
                    {{"L", line}});
    }
    qlonglong correctionLine(qlonglong correction)
    {
        // ifnull gives 0 when the correction document has no line for the corrected line; tests
        // use that 0 to see that nothing was stored.
        return whole(QStringLiteral("select ifnull(max(pkey), 0) from %1 where num = :N and typ = :T and num_c = :L")
                         .arg(family.det),
                     {{"N", correction}, {"T", family.fixType}, {"L", line}});
    }
    /// What the batch holds after the corrected document's 5 and the corrections of them.
    double stockAfter(double corrected) const { return family.takesStock ? 5 + corrected : 10; }
    double remaining()
    {
        // The batch's stock lives in quantity_rem of its receipt line in vtl_del_det.
        return number(QStringLiteral("select quantity_rem from vtl_del_det where pkey = :K"), {{"K", batch}});
    }
    QString total(qlonglong correction)
    {
        // Empty when the correction document has no master row at all.
        return text(QStringLiteral("select total from %1 where num = :N and typ = :T").arg(family.mast),
                    {{"N", correction}, {"T", family.fixType}});
    }
};

TEST_P(SalesCorrectionTest, TheFirstCorrectionCreatesItsDocumentWithTheNextNumberOfTheSeries)
{
    // The number is computed before the call, while the series still lacks the correction
    // document.
    const qlonglong expected = nextNumber(family.fixType);
    // Proposes a number 40 past the free one; the routine must ignore it and take the next number
    // of the series for a new correction document.
    const qlonglong result = correct(0, 2, expected + 40);

    EXPECT_EQ(result, expected);
    // The master row must carry the customer, point at the corrected document, be dated today for
    // both dates, use payment type 0 and record the clerk.
    EXPECT_EQ(text(QStringLiteral("select concat_ws(' ', id_cp, num_c, dat = curdate(), dat_cash = curdate(), type_pay,"
                                  " usr) from %1 where num = :N and typ = :T").arg(family.mast),
                   {{"N", result}, {"T", family.fixType}}),
              QStringLiteral("%1 %2 1 1 0 %3").arg(customer).arg(document).arg(clerk));
    const qlonglong key = correctionLine(result);
    // The correction line copies item, price 10.00, no discount, 20% VAT and the batch from the
    // corrected line, and points back to it with -2.
    EXPECT_EQ(text(QStringLiteral("select concat_ws(' ', id, quantity, price, disc_per, vat_per, key_del, num_c)"
                                  " from %1 where pkey = :K").arg(family.det),
                   {{"K", key}}),
              QStringLiteral("%1 -2.000 10.0000 0.000 20.00 %2 %3").arg(item).arg(batch).arg(line));
    EXPECT_EQ(remaining(), stockAfter(2));
    // -2 × 10.00 × 1.20 = -24.00.
    EXPECT_EQ(total(result), QStringLiteral("-24.00"));
}

TEST_P(SalesCorrectionTest, ACorrectionIsCutToWhatIsStillOpenOnTheLine)
{
    struct Case
    {
        double earlier; // an earlier correction in another correction document, 0 for none
        double asked;
        const char *stored; // "" when nothing may be stored
    };
    // Traced: 7 of an open 5 is cut to -5; -3 stores -3 because the sign is dropped; after an
    // earlier 2 only 3 stay open, so 4 becomes -3; after an earlier 5 nothing is open and nothing
    // is stored.
    const Case cases[] = {{0, 7, "-5.000"}, {0, -3, "-3.000"}, {2, 4, "-3.000"}, {5, 1, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("earlier %1, asked %2").arg(c.earlier).arg(c.asked).toStdString());
        newDocument();
        // The earlier correction takes its own number, so it sits in a different correction
        // document from the one checked below.
        if (c.earlier != 0)
            correct(0, c.earlier, nextNumber(family.fixType));
        const qlonglong proposed = nextNumber(family.fixType);

        const qlonglong result = correct(0, c.asked, proposed);

        // The proposed number comes back even when nothing may be stored.
        EXPECT_EQ(result, proposed);
        const qlonglong key = correctionLine(result);
        if (*c.stored) {
            EXPECT_EQ(text(QStringLiteral("select quantity from %1 where pkey = :K").arg(family.det), {{"K", key}}),
                      QString::fromUtf8(c.stored));
        } else {
            EXPECT_EQ(key, 0);
            EXPECT_EQ(total(result), QString());
        }
        // The line plus all its corrections never sum below zero.
        EXPECT_GE(number(QStringLiteral("select sum(quantity) from %1 where pkey = :L or num_c = :L").arg(family.det),
                         {{"L", line}}),
                  0);
    }
}

TEST_P(SalesCorrectionTest, ChangingAndRemovingACorrectionMovesStockAndTotalBack)
{
    const qlonglong correction = correct(0, 2, nextNumber(family.fixType));
    const qlonglong key = correctionLine(correction);

    // Passing the key of an existing correction line replaces its quantity instead of adding a
    // line: 4 replaces 2, so the total is -4 × 10.00 × 1.20 = -48.00.
    EXPECT_EQ(correct(key, 4, correction), correction);
    EXPECT_EQ(corrections(), QStringLiteral("%1:-4.000").arg(correction));
    EXPECT_EQ(remaining(), stockAfter(4));
    EXPECT_EQ(total(correction), QStringLiteral("-48.00"));

    // Zero with a correction key deletes the correction line, but the correction document's master
    // row stays, with a total of 0.00.
    EXPECT_EQ(correct(key, 0, correction), correction);
    EXPECT_EQ(corrections(), QString());
    EXPECT_EQ(remaining(), stockAfter(0));
    EXPECT_EQ(total(correction), QStringLiteral("0.00"));
}

TEST_P(SalesCorrectionTest, ZeroWithoutACorrectionLineChangesNothing)
{
    const qlonglong proposed = nextNumber(family.fixType);
    // Zero without a key still returns the proposed number, yet creates no master row, so the
    // total reads empty.
    EXPECT_EQ(correct(0, 0, proposed), proposed);
    EXPECT_EQ(corrections(), QString());
    EXPECT_EQ(total(proposed), QString());
    EXPECT_EQ(remaining(), stockAfter(0));
}

// The corrected line must belong to the corrected document: its number, and a type the
// correction corrects (of its series). A line of another number, or of a document of another
// series that carries the same number, is refused and keeps its stock.
TEST_P(SalesCorrectionTest, OnlyALineOfTheCorrectedDocumentCanBeCorrected)
{
    // A second document of 1 in the same series, hence under a different number.
    const qlonglong otherNumber = sell(family.sales, item, 1, family.docType, customer, nextNumber(family.docType));
    ASSERT_NE(otherNumber, document);
    const qlonglong otherNumbersLine = lastLineOf(otherNumber, family.docType);
    // A document of another series under the same number.
    ASSERT_EQ(sell(family.sales, item, 1, family.otherSeriesType, customer, document), document);
    const qlonglong otherTypesLine = lastLineOf(document, family.otherSeriesType);
    // Stock after both extra sales, the figure that refused corrections must leave untouched.
    const double stock = remaining();

    struct Case
    {
        const char *name;
        qlonglong line;
    };
    for (const Case &c : {Case{"another number", otherNumbersLine}, Case{"another type", otherTypesLine}}) {
        SCOPED_TRACE(c.name);
        const qlonglong proposed = nextNumber(family.fixType);
        try {
            // The foreign line goes in with this document's number, so only the line's owner
            // differs from a valid call.
            correct(0, 1, proposed, c.line);
            ADD_FAILURE() << "corrected a line of another document";
        } catch (const vtl::db::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Document line %1 is not a line of document %2.").arg(c.line).arg(document));
        }
        // A refusal leaves no correction line pointing at the foreign line, no correction document
        // and the batch as it was.
        EXPECT_EQ(whole(QStringLiteral("select count(*) from %1 where num_c = :L").arg(family.det), {{"L", c.line}}), 0);
        EXPECT_EQ(total(proposed), QString());
        EXPECT_EQ(remaining(), stock);
    }
}

// Runs the suite for the sales and the proforma family and names each run after its family.
INSTANTIATE_TEST_SUITE_P(Families, SalesCorrectionTest, ::testing::Values(salesFamily(), proformaFamily()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
