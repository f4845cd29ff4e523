/*
 * Parameterised database tests check how selling a line stores headers, lines, batch remainders
 * and totals for the sales and proforma families, plus a proforma-only case. SalesLineTest binds
 * each instance to one Family and wraps DatabaseTest::sell and the scalar query helpers with that
 * family's table names and default document type, so every test body runs once per family. Tests
 * create an item, batches and counterparties, sell through the database, then read the results
 * back with SQL. The left helper makes stock expectations hold for both families, since only a
 * family with takesStock lowers a batch.
 */
#include "common/db/error.h"
#include "tests/db/dbtest.h"

using namespace dbtest;

namespace {

// vtl_sales and vtl_prof: the same behaviour on the sales and the proforma tables.
class SalesLineTest : public DatabaseTest, public ::testing::WithParamInterface<Family>
{
protected:
    // Read once per test instance, so every helper below works on the same family's tables and
    // types.
    const Family &family = GetParam();

    // A negative type means the family's own document type. The result is the number the document
    // really got, which may differ from the proposed one.
    qlonglong sell(int item, double quantity, int counterparty, qlonglong proposed, int type = -1,
                   double price = 10, double discount = 0, double vat = 20)
    {
        return DatabaseTest::sell(family.sales, item, quantity, type < 0 ? family.docType : type, counterparty,
                                  proposed, price, discount, vat);
    }
    /// The number the document module would propose: one more than the series' highest.
    qlonglong proposal(int type = -1)
    {
        // The maximum covers every type sharing the series of T, not only T, and ifnull makes an
        // empty series propose 1.
        return 1 + whole(QStringLiteral("select ifnull(max(m.num), 0) from %1 m join vtl_type_sales t on t.id = m.typ"
                                        " where t.series = (select series from vtl_type_sales where id = :T)")
                             .arg(family.mast),
                         {{"T", type < 0 ? family.docType : type}});
    }
    // Lines are counted by number and type together, so the same number under another type is not
    // counted.
    qlonglong lines(qlonglong number, int type = -1)
    {
        return whole(QStringLiteral("select count(*) from %1 where num = :N and typ = :T").arg(family.det),
                     {{"N", number}, {"T", type < 0 ? family.docType : type}});
    }
    // Zero means no header was stored for that number and type.
    qlonglong headers(qlonglong number, int type = -1)
    {
        return whole(QStringLiteral("select count(*) from %1 where num = :N and typ = :T").arg(family.mast),
                     {{"N", number}, {"T", type < 0 ? family.docType : type}});
    }
    // Remaining quantity of one batch, read from the batch's row in vtl_del_det.
    double remaining(qlonglong batch)
    {
        return number(QStringLiteral("select quantity_rem from vtl_del_det where pkey = :K"), {{"K", batch}});
    }
    /// What a batch holding `before` holds after lines of this family took `taken` from it.
    double left(double before, double taken) const { return family.takesStock ? before - taken : before; }
    // The column is spliced into the SQL, so it may be an expression. The value comes back as
    // text, so decimal formatting such as "60.00" is compared exactly.
    QString header(const QString &column, qlonglong number)
    {
        return text(QStringLiteral("select %1 from %2 where num = :N and typ = :T").arg(column, family.mast),
                    {{"N", number}, {"T", family.docType}});
    }
    QString line(const QString &column, qlonglong key)
    {
        return text(QStringLiteral("select %1 from %2 where pkey = :K").arg(column, family.det), {{"K", key}});
    }
    // The line with the highest key under the family's document type; the tests use it to reach
    // the line just sold.
    qlonglong lastLine(qlonglong number)
    {
        return whole(QStringLiteral("select max(pkey) from %1 where num = :N and typ = :T").arg(family.det),
                     {{"N", number}, {"T", family.docType}});
    }
};

// The oldest batch holds 3 and the sale asks for 5, so 3 come from it and 2 from the second batch.
// The lines are ordered by key and share one header.
TEST_P(SalesLineTest, ASaleBeyondTheOldestBatchTakesTheNextOneInTheSameDocument)
{
    const int item = newItem();
    const qlonglong first = newBatch(item, 3);
    const qlonglong second = newBatch(item, 10);
    const int customer = newCounterparty();
    const qlonglong proposed = proposal();

    EXPECT_EQ(sell(item, 5, customer, proposed), proposed);

    EXPECT_EQ(headers(proposed), 1);
    ASSERT_EQ(lines(proposed), 2);
    EXPECT_EQ(text(QStringLiteral("select group_concat(concat(key_del, ':', quantity) order by pkey) from %1"
                                  " where num = :N and typ = :T").arg(family.det),
                   {{"N", proposed}, {"T", family.docType}}),
              QStringLiteral("%1:3.000,%2:2.000").arg(first).arg(second));
    EXPECT_EQ(remaining(first), left(3, 3));
    EXPECT_EQ(remaining(second), left(10, 2));
    // 5 × 10 × 1.20
    EXPECT_EQ(header(QStringLiteral("total"), proposed), QStringLiteral("60.00"));
}

TEST_P(SalesLineTest, GoodsWithoutStockAreSoldOnlyWhereTheOptionAllowsIt)
{
    // option is passed to setOversell. usedUpBatch empties the item's only batch beforehand, and
    // sold says whether selling 4 must store a line.
    struct Case
    {
        const char *option;
        bool service;
        bool usedUpBatch;
        bool sold;
    };
    // With option "0" only the service item is sold; "1" and "yes" both allow selling without
    // stock.
    const Case cases[] = {
        {"0", false, false, false}, {"0", false, true, false}, {"0", true, false, true},
        {"1", false, false, true},  {"1", false, true, true},  {"yes", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("option %1, service %2, used-up batch %3")
                         .arg(c.option).arg(c.service).arg(c.usedUpBatch).toStdString());
        const int item = newItem(c.service);
        const qlonglong batch = c.usedUpBatch ? newBatch(item, 2) : -1;
        // This emptying sale always goes through vtl_sales with type 0, so the batch is used up
        // for both families.
        if (c.usedUpBatch)
            DatabaseTest::sell(QStringLiteral("vtl_sales"), item, 2, 0, newCounterparty(),
                               1 + whole(QStringLiteral("select ifnull(max(num), 0) from vtl_sales_mast")));
        setOversell(QString::fromUtf8(c.option));
        const qlonglong proposed = proposal();

        EXPECT_EQ(sell(item, 4, newCounterparty(), proposed), proposed);

        if (c.sold) {
            ASSERT_EQ(lines(proposed), 1);
            // Without a batch, batch is -1, so the stored key_del is expected to be "-1".
            EXPECT_EQ(line(QStringLiteral("key_del"), lastLine(proposed)), QString::number(batch));
            EXPECT_EQ(line(QStringLiteral("quantity"), lastLine(proposed)), QStringLiteral("4.000"));
            if (c.usedUpBatch) {
                // For sales 0 minus 4 gives -4, so an oversold batch goes negative. A proforma
                // leaves it at 0.
                EXPECT_EQ(remaining(batch), left(0, 4));
            }
        } else {
            EXPECT_EQ(lines(proposed), 0);
            EXPECT_EQ(headers(proposed), 0);
            if (c.usedUpBatch) {
                EXPECT_EQ(remaining(batch), 0);
            }
        }
        // Restores "0" so the next case starts without overselling.
        setOversell(QStringLiteral("0"));
    }
}

// The batch holds 3 and the sale asks for 5, so the line is cut to 3 rather than refused.
TEST_P(SalesLineTest, WithoutOversellingOnlyTheStockInHandIsSold)
{
    const int item = newItem();
    const qlonglong batch = newBatch(item, 3);
    const qlonglong proposed = proposal();

    EXPECT_EQ(sell(item, 5, newCounterparty(), proposed), proposed);

    EXPECT_EQ(lines(proposed), 1);
    EXPECT_EQ(line(QStringLiteral("quantity"), lastLine(proposed)), QStringLiteral("3.000"));
    EXPECT_EQ(remaining(batch), left(3, 3));
}

TEST_P(SalesLineTest, ATakenNumberMovesTheLineToTheNextFreeNumber)
{
    const int item = newItem();
    newBatch(item, 100);
    const int first = newCounterparty();
    const int second = newCounterparty();
    const qlonglong taken = proposal();
    ASSERT_EQ(sell(item, 1, first, taken), taken);

    // Another counterparty, then another type of the same series.
    const qlonglong moved = sell(item, 1, second, taken);
    // The number is held by another counterparty, so the line moves to the next free number.
    EXPECT_EQ(moved, taken + 1);
    EXPECT_EQ(header(QStringLiteral("id_cp"), moved), QString::number(second));
    EXPECT_EQ(lines(taken), 1);
    // fixType shares the series, and taken and taken+1 are used, so the correction gets taken+2.
    const qlonglong correction = sell(item, 1, first, taken, family.fixType);
    EXPECT_EQ(correction, taken + 2);
    EXPECT_EQ(lines(correction, family.fixType), 1);

    // The same counterparty and type: the line joins its document; that number stays.
    EXPECT_EQ(sell(item, 1, first, taken), taken);
    EXPECT_EQ(lines(taken), 2);
    // The same number in another series is free.
    ASSERT_EQ(headers(taken, family.otherSeriesType), 0);
    // A type of another series does not see the numbers of this one, so taken is kept.
    EXPECT_EQ(sell(item, 1, second, taken, family.otherSeriesType), taken);
}

TEST_P(SalesLineTest, AnEmptySeriesKeepsTheProposalAndANumberBelowOneIsReplaced)
{
    // Each family gets its own type, whose series equals its id. insert ignore lets the row
    // already exist.
    const int type = 90 + family.docType;
    db().exec(QStringLiteral("insert ignore into vtl_type_sales (id, name, series) values (:T, 'test type', :T)"),
              {{"T", type}});
    const int item = newItem();
    newBatch(item, 10);
    const int customer = newCounterparty();

    // 7 is kept. Then 0 and -3 are replaced by highest plus one, giving 8 and then 9. A new
    // counterparty each time prevents joining an existing document.
    EXPECT_EQ(sell(item, 1, customer, 7, type), 7);
    EXPECT_EQ(sell(item, 1, newCounterparty(), 0, type), 8);
    EXPECT_EQ(sell(item, 1, newCounterparty(), -3, type), 9);
}

TEST_P(SalesLineTest, ANewHeaderGetsTodayPaymentTypeZeroAndItsCreator)
{
    // User names are unique: one clerk per family.
    db().exec(QStringLiteral("insert into vtl_users (name) values (:NAME)"), {{"NAME", "clerk of " + GetParam().mast}});
    const qlonglong user = qlonglong(db().lastInsertId());
    // The session variable @user is what the new header's usr is expected to equal.
    db().exec(QStringLiteral("set @user := :U"), {{"U", user}});
    const int item = newItem();
    newBatch(item, 10);
    const int customer = newCounterparty();
    const qlonglong number = sell(item, 1, customer, proposal());

    // Comparisons come back as 1 when true. The expected row is: customer, today for both dates,
    // payment type 0, the user, nothing paid, zero time, num_c 0, proforma 0.
    EXPECT_EQ(header(QStringLiteral("concat_ws(' ', id_cp, dat = curdate(), dat_cash = curdate(), type_pay, usr, paid,"
                                    " tim, num_c, proforma)"),
                     number),
              QStringLiteral("%1 1 1 0 %2 0.00 00:00:00 0 0").arg(customer).arg(user));
}

TEST_P(SalesLineTest, DiscountVatTotalAndStockFollowEveryChangeOfALine)
{
    const int item = newItem();
    const qlonglong batch = newBatch(item, 10);
    // Price 10 with 10% discount and 20% VAT gives disc 1 and vat (10 − 1) × 0.20 = 1.8. The total
    // is 2 × 9 × 1.20 = 21.60.
    const qlonglong number = sell(item, 2, newCounterparty(), proposal(), -1, 10, 10, 20);
    const qlonglong key = lastLine(number);
    EXPECT_EQ(line(QStringLiteral("concat_ws(' ', disc, vat)"), key), QStringLiteral("1.000000 1.800000"));
    EXPECT_EQ(header(QStringLiteral("total"), number), QStringLiteral("21.60"));

    // The lines grid's update statement of the sales module.
    const QString update = QStringLiteral(
        "update %1 set id=:KOD, name=:NAME, quantity=:KOL, price=:CENA_R, disc_per=:TO_PR, vat_per=:DDS,"
        " disc=:CENA_R*:TO_PR/100, vat=(:CENA_R-:CENA_R*:TO_PR/100)*:DDS/100 where pkey=:PKEY").arg(family.det);
    // Price 8 with 25% discount gives disc 2 and vat (8 − 2) × 0.09 = 0.54.
    db().exec(update, {{"KOD", item}, {"NAME", QVariant()}, {"KOL", 5}, {"CENA_R", 8}, {"TO_PR", 25}, {"DDS", 9},
                       {"PKEY", key}});
    // name = '' yields 1, so the null name is stored as an empty string.
    EXPECT_EQ(line(QStringLiteral("concat_ws(' ', name = '', disc, vat)"), key), QStringLiteral("1 2.000000 0.540000"));
    // 5 × 6 × 1.09
    EXPECT_EQ(header(QStringLiteral("total"), number), QStringLiteral("32.70"));
    EXPECT_EQ(remaining(batch), left(10, 5));

    db().exec(update, {{"KOD", item}, {"NAME", "gift box"}, {"KOL", 1}, {"CENA_R", 8}, {"TO_PR", 25}, {"DDS", 9},
                       {"PKEY", key}});
    // Lowering the quantity from 5 to 1 gives 4 back to the batch. The total becomes 1 × 6 × 1.09
    // = 6.54.
    EXPECT_EQ(remaining(batch), left(10, 1));
    EXPECT_EQ(header(QStringLiteral("total"), number), QStringLiteral("6.54"));

    // Deleting the line restores the whole batch and brings the header's total to 0.00.
    db().exec(QStringLiteral("delete from %1 where pkey=:PKEY").arg(family.det), {{"PKEY", key}});
    EXPECT_EQ(remaining(batch), 10);
    EXPECT_EQ(header(QStringLiteral("total"), number), QStringLiteral("0.00"));
}

TEST_P(SalesLineTest, RaisingALineBeyondTheStockIsRefusedUnlessOversellingIsAllowed)
{
    const int item = newItem();
    const qlonglong batch = newBatch(item, 5);
    const qlonglong number = sell(item, 5, newCounterparty(), proposal());
    const qlonglong key = lastLine(number);
    const QString raise = QStringLiteral("update %1 set quantity = 6 where pkey = :K").arg(family.det);
    // A proforma line takes no stock, so raising it is not checked and the batch keeps 5.
    if (!family.takesStock) {
        db().exec(raise, {{"K", key}});
        EXPECT_EQ(remaining(batch), 5);
        return;
    }

    try {
        db().exec(raise, {{"K", key}});
        ADD_FAILURE() << "raised beyond stock";
    } catch (const vtl::db::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Not enough stock of item %1 for this quantity.").arg(item));
    }
    // After the refusal the line, the emptied batch and the total of 5 × 10 × 1.20 = 60.00 are
    // unchanged.
    EXPECT_EQ(line(QStringLiteral("quantity"), key), QStringLiteral("5.000"));
    EXPECT_EQ(remaining(batch), 0);
    EXPECT_EQ(header(QStringLiteral("total"), number), QStringLiteral("60.00"));

    setOversell(QStringLiteral("1"));
    db().exec(raise, {{"K", key}});
    // With overselling on, the same raise passes and the batch falls to -1.
    EXPECT_EQ(remaining(batch), -1);
}

TEST_P(SalesLineTest, AnUnknownItemIsReportedAndNothingIsStored)
{
    // Overselling is on, so the unknown item is the only reason for the sale to fail.
    setOversell(QStringLiteral("1"));
    const qlonglong proposed = proposal();
    try {
        sell(999999, 1, newCounterparty(), proposed);
        ADD_FAILURE() << "sold an unknown item";
    } catch (const vtl::db::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Item 999999 does not exist."));
    }
    EXPECT_EQ(headers(proposed), 0);
    // Zero shows the failed sale left no transaction open.
    EXPECT_EQ(whole(QStringLiteral("select @@in_transaction")), 0);
}

// A proforma offers goods without taking them: its lines name the batch a sale would take
// from, and only the invoice made from it takes the stock.
class ProformaTest : public DatabaseTest
{
};

TEST_F(ProformaTest, AProformaTakesNoStockSoItsInvoiceGetsAllOfIt)
{
    const int item = newItem();
    const qlonglong batch = newBatch(item, 10);
    const int customer = newCounterparty();
    // Proforma numbers are taken over types 2 and 3; the invoice uses types 0 and 1.
    const QString nextProforma = QStringLiteral("select ifnull(max(num), 0) + 1 from vtl_prof_mast where typ in (2, 3)");
    const qlonglong proforma = sell(QStringLiteral("vtl_prof"), item, 6, 2, customer, whole(nextProforma));
    EXPECT_EQ(text(QStringLiteral("select concat_ws(' ', quantity, key_del) from vtl_prof_det where num = :N and typ = 2"),
                   {{"N", proforma}}),
              QStringLiteral("6.000 %1").arg(batch));
    // The proforma line names the batch, but the batch still holds all 10.
    EXPECT_EQ(number(QStringLiteral("select quantity_rem from vtl_del_det where pkey = :B"), {{"B", batch}}), 10);

    // Convert to Invoice: each proforma line through vtl_sales under the next invoice number.
    const qlonglong invoice = sell(QStringLiteral("vtl_sales"), item, 6, 0, customer,
                                   whole(QStringLiteral("select ifnull(max(num), 0) + 1 from vtl_sales_mast where typ in (0, 1)")));
    EXPECT_EQ(text(QStringLiteral("select sum(quantity) from vtl_sales_det where num = :N and typ = 0"), {{"N", invoice}}),
              QStringLiteral("6.000"));
    // The invoice takes the 6 from the batch, leaving 4.
    EXPECT_EQ(number(QStringLiteral("select quantity_rem from vtl_del_det where pkey = :B"), {{"B", batch}}), 4);

    // Correcting and deleting the proforma gives nothing back either.
    const qlonglong line = whole(QStringLiteral("select pkey from vtl_prof_det where num = :N and typ = 2"), {{"N", proforma}});
    db().exec(QStringLiteral("call vtl_prof_cor(0, :L, :D, -2, 3, :N, :CP, @result)"),
              {{"L", line}, {"D", proforma}, {"N", whole(nextProforma)}, {"CP", customer}});
    // The correction goes first: a line that a correction names stays.
    db().exec(QStringLiteral("delete from vtl_prof_det where pkey = :L or num_c = :L order by pkey desc"), {{"L", line}});
    // Neither the correction nor the deletion changes the batch, which still holds 4.
    EXPECT_EQ(number(QStringLiteral("select quantity_rem from vtl_del_det where pkey = :B"), {{"B", batch}}), 4);
}

// Each family's name becomes the suffix of its test names.
INSTANTIATE_TEST_SUITE_P(Families, SalesLineTest, ::testing::Values(salesFamily(), proformaFamily()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
