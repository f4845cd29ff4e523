/*
 * Stores a line through each routine that writes one (receipts, further receipt lines, receipt
 * corrections, sales, proformas, wastage, sales and proforma corrections, protocols) and reads the
 * stored columns back as one space-joined string, so the test sees exactly how many decimals each
 * column kept. Each StoringRoutine pairs a call helper with the line table, the columns to read
 * and the two expected strings. PrecisionTest::stored creates a fresh item with a stocked batch,
 * runs the helper and formats the row. The expected strings show quantities and discount
 * percentages with three decimals and prices with four, for both the precise and the whole
 * figures.
 */
#include "tests/db/dbtest.h"

#include <functional>

using namespace dbtest;

namespace {

// The figures a caller passes: typed with all the decimals the columns hold, or whole.
struct Figures
{
    double quantity;
    double price;    ///< purchase price, or the price of a sales or protocol line
    double discount; ///< discount %
    double sales;    ///< a receipt line's sales price
    // Quantity a correction gives back; the correction helpers send it as abs(correction)*-1, so
    // its line stores it negative (0.125 becomes -0.125).
    double correction;
};
// Three decimals for quantity and discount and four for prices, as many as the expected strings
// read back; nothing in these figures may be rounded away.
const Figures fullPrecision{1.234, 1.2345, 12.345, 2.3456, 0.125};
const Figures wholeFigures{2, 10, 5, 13, 1};

// Every routine that stores a line, called as its module calls it; returns the stored line's key.
struct StoringRoutine
{
    const char *name;
    QString lines; ///< the line table
    QString columns; ///< what the line must hold
    // Calls the routine on the connection for the given item and returns the key of the line to
    // inspect, which for the two-step helpers is the last line written, not the first.
    std::function<qlonglong(Connection &db, int item, const Figures &f)> store;
    const char *storedFull;  ///< columns after a call with fullPrecision
    const char *storedWhole; ///< columns after a call with whole
};
void PrintTo(const StoringRoutine &routine, std::ostream *out) { *out << routine.name; }

// Takes the newest line as the highest pkey of the table, so each helper must call it right after
// the statement that inserted the line it means.
qlonglong lastKey(Connection &db, const QString &table)
{
    return db.selectValue(QStringLiteral("select max(pkey) from %1").arg(table)).toLongLong();
}

// Passes the purchase price as the discounted price too, so price_dis comes back equal to the
// price despite the discount: 1.2345 stays 1.2345 although 12.345% is passed.
qlonglong callReceipt(Connection &db, int item, const Figures &f)
{
    db.exec(QStringLiteral("call vtl_del_new(:KOD, :KOL, :CENA_D, :TO_PR, :CENA_P, 0, :CENA_R, '0000-00-00', '', '', 20,"
                           " 0, curdate(), '0000-00-00', 0, 0, @result)"),
            {{"KOD", item}, {"KOL", f.quantity}, {"CENA_D", f.price}, {"TO_PR", f.discount},
             {"CENA_P", f.price}, {"CENA_R", f.sales}});
    return lastKey(db, QStringLiteral("vtl_del_det"));
}

// A further line needs a receipt to join: one is stored through vtl_del_new first, its number is
// taken from @result and a second line is added to it with vtl_del_old.
qlonglong callFurtherReceiptLine(Connection &db, int item, const Figures &f)
{
    callReceipt(db, item, f);
    const qlonglong receipt = db.selectValue(QStringLiteral("select @result")).toLongLong();
    db.exec(QStringLiteral("call vtl_del_old(:KOD, :KOL, :CENA_D, :TO_PR, :CENA_P, 0, :CENA_R, '0000-00-00', '', '', 20,"
                           " 0, :NOMER, @result)"),
            {{"KOD", item}, {"KOL", f.quantity}, {"CENA_D", f.price}, {"TO_PR", f.discount}, {"CENA_P", f.price},
             {"CENA_R", f.sales}, {"NOMER", receipt}});
    return lastKey(db, QStringLiteral("vtl_del_det"));
}

// Only vtl_prof writes to vtl_prof_det; for any other routine name the key is read from
// vtl_sales_det. The instantiations pass type 0 for sales, 2 for proformas and 6 for the wastage
// case.
qlonglong callSales(Connection &db, const QString &routine, int type, int item, const Figures &f)
{
    db.exec(QStringLiteral("call %1(:KOD, :KOL, :CENA_R, :TO_PR, 20, :TIP, 0, 0, @result)").arg(routine),
            {{"KOD", item}, {"KOL", f.quantity}, {"CENA_R", f.price}, {"TO_PR", f.discount}, {"TIP", type}});
    return lastKey(db, routine == QLatin1String("vtl_prof") ? QStringLiteral("vtl_prof_det")
                                                            : QStringLiteral("vtl_sales_det"));
}

// A correction of `f.correction` of a line stored with the figures; its line copies them.
qlonglong callSalesCorrection(Connection &db, const QString &sales, const QString &fix, const QString &det, int type,
                              int fixType, int item, const Figures &f)
{
    // Stores the line to correct first; @result then holds the number of its document, which the
    // correction routine needs next to the line's key.
    const qlonglong corrected = callSales(db, sales, type, item, f);
    const qlonglong document = db.selectValue(QStringLiteral("select @result")).toLongLong();
    db.exec(QStringLiteral("call %1(0, :PKEYDOK, :NOMER, abs(:KOREKCIQ)*-1, :TIP, 0, 0, @result)").arg(fix),
            {{"PKEYDOK", corrected}, {"NOMER", document}, {"KOREKCIQ", f.correction}, {"TIP", fixType}});
    return lastKey(db, det);
}

// Same two steps for receipts: vtl_del_new, then vtl_del_cor with type 1 and the negated quantity
// against that receipt's number.
qlonglong callReceiptCorrection(Connection &db, int item, const Figures &f)
{
    const qlonglong corrected = callReceipt(db, item, f);
    const qlonglong receipt = db.selectValue(QStringLiteral("select @result")).toLongLong();
    db.exec(QStringLiteral("call vtl_del_cor(0, :PKEYDOK, :NOMER, abs(:KOREKCIQ)*-1, 1, 0, 0, @result)"),
            {{"PKEYDOK", corrected}, {"NOMER", receipt}, {"KOREKCIQ", f.correction}});
    return lastKey(db, QStringLiteral("vtl_del_det"));
}

// Only the price is a figure here, so the item argument is not used and only the price column is
// compared.
qlonglong callProtocol(Connection &db, const Figures &f)
{
    db.exec(QStringLiteral("call vtl_protocol('A', 'B', 'C', 'D', 'a', 'b', 'c', 'd', :CENA, 0, 0, 0, @result)"),
            {{"CENA", f.price}});
    return lastKey(db, QStringLiteral("vtl_protocol_det"));
}

class PrecisionTest : public DatabaseTest, public ::testing::WithParamInterface<StoringRoutine>
{
protected:
    QString stored(const Figures &figures)
    {
        const StoringRoutine &routine = GetParam();
        const int item = newItem();
        // A batch of 100 gives the sales routines stock to draw from; the quantities passed are at
        // most 2.
        newBatch(item, 100);
        const qlonglong key = routine.store(db(), item, figures);
        // concat_ws joins the columns in the order listed in StoringRoutine::columns, so each
        // expected string follows that order.
        return text(QStringLiteral("select concat_ws(' ', %1) from %2 where pkey = :K").arg(routine.columns, routine.lines),
                    {{"K", key}});
    }
};

TEST_P(PrecisionTest, PricesKeepTheirFourDecimalsAndQuantitiesTheirThree)
{
    EXPECT_EQ(stored(fullPrecision), QString::fromLatin1(GetParam().storedFull));
    // Listing the inconsistencies in the failure message shows which kept figure disagrees with
    // the rows after the fractional call.
    EXPECT_TRUE(inconsistencies(db()).isEmpty()) << inconsistencies(db()).join(u'\n').toStdString();
}

TEST_P(PrecisionTest, WholeNumbersAreStoredAsBefore)
{
    EXPECT_EQ(stored(wholeFigures), QString::fromLatin1(GetParam().storedWhole));
}

// Receipt lines are read as quantity, purchase price, discount %, discounted price and sales
// price.
const QString receiptColumns = QStringLiteral("quantity, price_pur, disc_per, price_dis, price_sal");
const QString salesColumns = QStringLiteral("quantity, price, disc_per");

INSTANTIATE_TEST_SUITE_P(
    Routines, PrecisionTest,
    ::testing::Values(
        StoringRoutine{"vtl_del_new", QStringLiteral("vtl_del_det"), receiptColumns,
                       [](Connection &db, int item, const Figures &f) { return callReceipt(db, item, f); },
                       "1.234 1.2345 12.345 1.2345 2.3456", "2.000 10.0000 5.000 10.0000 13.0000"},
        StoringRoutine{"vtl_del_old", QStringLiteral("vtl_del_det"), receiptColumns,
                       [](Connection &db, int item, const Figures &f) {
                           return callFurtherReceiptLine(db, item, f);
                       },
                       "1.234 1.2345 12.345 1.2345 2.3456", "2.000 10.0000 5.000 10.0000 13.0000"},
        StoringRoutine{"vtl_del_cor", QStringLiteral("vtl_del_det"), receiptColumns,
                       [](Connection &db, int item, const Figures &f) {
                           // Corrections read back the negated correction quantity (-0.125, or
                           // -1.000 for whole figures) with the corrected line's prices copied.
                           return callReceiptCorrection(db, item, f);
                       },
                       "-0.125 1.2345 12.345 1.2345 2.3456", "-1.000 10.0000 5.000 10.0000 13.0000"},
        StoringRoutine{"vtl_sales", QStringLiteral("vtl_sales_det"), salesColumns,
                       [](Connection &db, int item, const Figures &f) {
                           return callSales(db, QStringLiteral("vtl_sales"), 0, item, f);
                       },
                       "1.234 1.2345 12.345", "2.000 10.0000 5.000"},
        StoringRoutine{"vtl_prof", QStringLiteral("vtl_prof_det"), salesColumns,
                       [](Connection &db, int item, const Figures &f) {
                           return callSales(db, QStringLiteral("vtl_prof"), 2, item, f);
                       },
                       "1.234 1.2345 12.345", "2.000 10.0000 5.000"},
        StoringRoutine{"wastage", QStringLiteral("vtl_sales_det"), salesColumns,
                       [](Connection &db, int item, const Figures &f) {
                           return callSales(db, QStringLiteral("vtl_sales"), 6, item, f);
                       },
                       "1.234 1.2345 12.345", "2.000 10.0000 5.000"},
        StoringRoutine{"vtl_salesfix", QStringLiteral("vtl_sales_det"), salesColumns,
                       [](Connection &db, int item, const Figures &f) {
                           return callSalesCorrection(db, QStringLiteral("vtl_sales"), QStringLiteral("vtl_salesfix"),
                                                      QStringLiteral("vtl_sales_det"), 0, 1, item, f);
                       },
                       "-0.125 1.2345 12.345", "-1.000 10.0000 5.000"},
        StoringRoutine{"vtl_prof_cor", QStringLiteral("vtl_prof_det"), salesColumns,
                       [](Connection &db, int item, const Figures &f) {
                           return callSalesCorrection(db, QStringLiteral("vtl_prof"), QStringLiteral("vtl_prof_cor"),
                                                      QStringLiteral("vtl_prof_det"), 2, 3, item, f);
                       },
                       "-0.125 1.2345 12.345", "-1.000 10.0000 5.000"},
        StoringRoutine{"vtl_protocol", QStringLiteral("vtl_protocol_det"), QStringLiteral("price"),
                       [](Connection &db, int, const Figures &f) { return callProtocol(db, f); },
                       "1.2345", "10.0000"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
