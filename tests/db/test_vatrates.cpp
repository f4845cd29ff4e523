/*
 * Checks each of four stored routines that write a document line with a VAT rate. A rate with two
 * decimals must reach the line exactly, whole rates must still work, and a rate with three
 * decimals must be refused with an error and no new line. LineRoutine pairs a routine's name with
 * a lambda that calls it with fixed arguments and returns the new line's key, plus the table that
 * line lands in. VatRateTest's static helpers make those calls and find the key. The instantiation
 * runs both tests once for each routine.
 */
#include "common/db/error.h"
#include "tests/db/dbtest.h"

#include <functional>

using namespace dbtest;

namespace {

// Every routine that stores a line with a VAT rate, called as its module calls it; each
// returns the line's key.
struct LineRoutine
{
    // Both PrintTo and the instantiation's name generator print this name, so it also names each
    // parameterised test.
    const char *name;
    std::function<qlonglong(Connection &db, int item, const QVariant &rate)> store;
    QString lines; ///< the line table
};
void PrintTo(const LineRoutine &routine, std::ostream *out) { *out << routine.name; }

class VatRateTest : public DatabaseTest, public ::testing::WithParamInterface<LineRoutine>
{
public:
    // The newest line is taken to be the one with the greatest pkey. On an empty table max() is
    // NULL, which toLongLong turns into 0.
    static qlonglong lastLine(Connection &db, const QString &table)
    {
        return db.selectValue(QStringLiteral("select max(pkey) from %1").arg(table)).toLongLong();
    }
    static qlonglong callSales(Connection &db, const QString &routine, int type, int item, const QVariant &rate)
    {
        db.exec(QStringLiteral("call %1(:KOD, 2, 10, 0, :DDS, :TIP, 0, 1, @result)").arg(routine),
                {{"KOD", item}, {"DDS", rate}, {"TIP", type}});
        // vtl_sales writes to vtl_sales_det. Any other routine name is read from vtl_prof_det.
        return lastLine(db, routine == QLatin1String("vtl_sales") ? QStringLiteral("vtl_sales_det")
                                                                  : QStringLiteral("vtl_prof_det"));
    }
    static qlonglong callReceipt(Connection &db, int item, const QVariant &rate)
    {
        db.exec(QStringLiteral("call vtl_del_new(:KOD, 2, 10, 0, 10, 25, 12.5, '0000-00-00', '', '', :DDS, 0,"
                               " curdate(), '0000-00-00', 0, 0, @result)"),
                {{"KOD", item}, {"DDS", rate}});
        return lastLine(db, QStringLiteral("vtl_del_det"));
    }
    static qlonglong callFurtherReceiptLine(Connection &db, int item, const QVariant &rate)
    {
        // The further line goes onto the receipt with the highest num among vtl_del_mast rows of
        // typ 0.
        const qlonglong receipt = db.selectValue(QStringLiteral("select max(num) from vtl_del_mast where typ = 0")).toLongLong();
        db.exec(QStringLiteral("call vtl_del_old(:KOD, 2, 10, 0, 10, 25, 12.5, '0000-00-00', '', '', :DDS, 0, :NOMER,"
                               " @result)"),
                {{"KOD", item}, {"DDS", rate}, {"NOMER", receipt}});
        return lastLine(db, QStringLiteral("vtl_del_det"));
    }
};

TEST_P(VatRateTest, TheCompanysRateWithDecimalsReachesTheLineUnrounded)
{
    const LineRoutine &routine = GetParam();
    // The company's rate is kept so it can be put back before the routine runs.
    const QVariant companyRate = value(QStringLiteral("select vat from vtl_company"));
    db().exec(QStringLiteral("update vtl_company set vat = 9.5"));
    const int item = newItem();
    newBatch(item, 10);
    // The document modules propose the company's rate in their VAT field.
    const QVariant proposed = value(QStringLiteral("select vtl_company.vat as dds from vtl_company"));
    // Restoring the rate first means the stored 9.5 can only have come through the rate argument,
    // not from vtl_company.
    db().exec(QStringLiteral("update vtl_company set vat = :V"), {{"V", companyRate}});

    const qlonglong key = routine.store(db(), item, proposed);

    // The expected text joins the line's vat_per and vat columns with a space.
    EXPECT_EQ(text(QStringLiteral("select concat_ws(' ', vat_per, vat) from %1 where pkey = :K").arg(routine.lines),
                   {{"K", key}}),
              QStringLiteral("9.50 0.950000"));
}

TEST_P(VatRateTest, WholeRatesStillWorkAndARateWithMoreDecimalsIsRefused)
{
    const LineRoutine &routine = GetParam();
    const int item = newItem();
    newBatch(item, 10);
    // The whole rate 20 must come back as "20.00".
    EXPECT_EQ(text(QStringLiteral("select vat_per from %1 where pkey = :K").arg(routine.lines),
                   {{"K", routine.store(db(), item, 20)}}),
              QStringLiteral("20.00"));

    // Taken before the refused call, this key shows that the failed call added no line.
    const qlonglong before = lastLine(db(), routine.lines);
    try {
        routine.store(db(), item, 9.555);
        // This is reached only if the routine accepted 9.555 without raising vtl::db::Error.
        ADD_FAILURE() << "stored a rate of 9.555";
    } catch (const vtl::db::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("VAT rate 9.555 has more than two decimals."));
    }
    EXPECT_EQ(lastLine(db(), routine.lines), before);
}

// vtl_sales is called with type 0 and vtl_prof with type 2. Both receipt routines write to
// vtl_del_det.
INSTANTIATE_TEST_SUITE_P(
    Routines, VatRateTest,
    ::testing::Values(
        LineRoutine{"vtl_sales",
                    [](Connection &db, int item, const QVariant &rate) {
                        return VatRateTest::callSales(db, QStringLiteral("vtl_sales"), 0, item, rate);
                    },
                    QStringLiteral("vtl_sales_det")},
        LineRoutine{"vtl_prof",
                    [](Connection &db, int item, const QVariant &rate) {
                        return VatRateTest::callSales(db, QStringLiteral("vtl_prof"), 2, item, rate);
                    },
                    QStringLiteral("vtl_prof_det")},
        LineRoutine{"vtl_del_new",
                    [](Connection &db, int item, const QVariant &rate) {
                        return VatRateTest::callReceipt(db, item, rate);
                    },
                    QStringLiteral("vtl_del_det")},
        LineRoutine{"vtl_del_old",
                    [](Connection &db, int item, const QVariant &rate) {
                        return VatRateTest::callFurtherReceiptLine(db, item, rate);
                    },
                    QStringLiteral("vtl_del_det")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
