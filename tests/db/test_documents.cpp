/*
 * Tests the protocol, payment and price routines against a DatabaseTest database, calling each the
 * way its module does. ProtocolTest adds lines through vtl_protocol and reads the header columns
 * back joined by "|". PaymentTest inserts and edits payment rows, then watches the header's paid
 * column. PriceTest reads the session variables that vtl_get_price fills. newItem, newBatch,
 * newCounterparty, sell and the whole/text/number readers come from DatabaseTest.
 */
#include "tests/db/dbtest.h"

using namespace dbtest;

namespace {

class ProtocolTest : public DatabaseTest
{
protected:
    // Adds one protocol line for the counterparty under a proposed number and returns the number
    // the routine put in @result. T1 holds a quote and a backslash, so the test can see that the
    // text arrives unchanged.
    qlonglong add(int counterparty, qlonglong proposed, double price,
                  const QStringList &captions = {QStringLiteral("Work"), QStringLiteral("Hours"), QString(), QString()})
    {
        db().exec(QStringLiteral("call vtl_protocol(:C1, :C2, :C3, :C4, :T1, :T2, :T3, :T4, :CENA, 0, :KLIENT, :NOMER,"
                                 " @result)"),
                  {{"C1", captions[0]}, {"C2", captions[1]}, {"C3", captions[2]}, {"C4", captions[3]},
                   {"T1", "Repair \"A\" \\ 1"}, {"T2", "2"}, {"T3", ""}, {"T4", ""}, {"CENA", price},
                   {"KLIENT", counterparty}, {"NOMER", proposed}});
        return whole(QStringLiteral("select @result as nomer"));
    }
    // One past the highest protocol number, or 1 on an empty table.
    qlonglong proposal() { return 1 + whole(QStringLiteral("select ifnull(max(num), 0) from vtl_protocol_mast")); }
    QString header(const QString &columns, qlonglong number)
    {
        // concat_ws joins the chosen header columns with "|", so one string compares several
        // columns at once. concat_ws skips NULL values.
        return text(QStringLiteral("select concat_ws('|', %1) from vtl_protocol_mast where num = :N and typ = 0").arg(columns),
                    {{"N", number}});
    }
};

TEST_F(ProtocolTest, TheFirstLineCreatesTheHeaderWithItsCaptionsAndLaterLinesKeepThemCurrent)
{
    const int customer = newCounterparty();
    const qlonglong proposed = proposal();
    // A new counterparty's first line keeps the proposed number when that number is free.
    EXPECT_EQ(add(customer, proposed, 12.5), proposed);
    // "dat = curdate()" yields 1 when the header is dated today.
    EXPECT_EQ(header(QStringLiteral("id_cp, dat = curdate(), type_pay, usr, column1, column2, total"), proposed),
              QStringLiteral("%1|1|0|%2|Work|Hours|12.50").arg(customer).arg(clerk));
    EXPECT_EQ(text(QStringLiteral("select column1 from vtl_protocol_det where num = :N and typ = 0"), {{"N", proposed}}),
              QStringLiteral("Repair \"A\" \\ 1"));

    // A second line for the same counterparty and proposal lands in the same document and replaces
    // the captions.
    EXPECT_EQ(add(customer, proposed, 7, {QStringLiteral("Task"), QStringLiteral("Time"), QStringLiteral("x"), QString()}),
              proposed);
    // The total adds both prices: 12.5 + 7 = 19.50.
    EXPECT_EQ(header(QStringLiteral("column1, column2, column3, total"), proposed), QStringLiteral("Task|Time|x|19.50"));

    // Another counterparty's line goes to the next free number.
    EXPECT_EQ(add(newCounterparty(), proposed, 1), proposed + 1);
}

TEST_F(ProtocolTest, TheTotalFollowsTheGridsUpdatesAndDeletes)
{
    const qlonglong number = add(newCounterparty(), proposal(), 10);
    const qlonglong key = whole(QStringLiteral("select max(pkey) from vtl_protocol_det where num = :N and typ = 0"),
                                {{"N", number}});
    // The grid's own update statement, with its own parameter names.
    db().exec(QStringLiteral("update vtl_protocol_det set column1=:column1, column2=:column2, column3=:column3,"
                             " column4=:column4, price=:cena_r where pkey=:PKEY"),
              {{"column1", "a"}, {"column2", "b"}, {"column3", "c"}, {"column4", "d"}, {"cena_r", 3.456}, {"PKEY", key}});
    // The total follows the edited price and shows it with two decimals: 3.456 becomes 3.46.
    EXPECT_EQ(header(QStringLiteral("total"), number), QStringLiteral("3.46"));
    db().exec(QStringLiteral("delete from vtl_protocol_det where pkey=:PKEY"), {{"PKEY", key}});
    // With its only line deleted, the document's total falls to 0.00.
    EXPECT_EQ(header(QStringLiteral("total"), number), QStringLiteral("0.00"));
}

// Payments received (sales) and made (receipts) keep the header's paid.
struct PaymentFamily
{
    const char *name;
    // Header table whose paid column is checked.
    QString mast;
    // Payment table whose rows add up to that header's paid.
    QString cash;
};

class PaymentTest : public DatabaseTest, public ::testing::WithParamInterface<PaymentFamily>
{
};

TEST_P(PaymentTest, PaidIsTheSumOfTheDocumentsPayments)
{
    const PaymentFamily &family = GetParam();
    const int item = newItem();
    newBatch(item, 10);
    // For sales, a new document is created by selling one unit. For receipts, the newest receipt
    // is used.
    const qlonglong number = family.mast == QStringLiteral("vtl_sales_mast")
                                 ? sell(QStringLiteral("vtl_sales"), item, 1, 0, newCounterparty(),
                                        1 + whole(QStringLiteral("select ifnull(max(num), 0) from vtl_sales_mast")))
                                 : whole(QStringLiteral("select max(num) from vtl_del_mast where typ = 0"));
    const QString paid = QStringLiteral("select paid from %1 where num = :N and typ = 0").arg(family.mast);
    // The payments module adds a row, then the clerk types the amount.
    const QString add = QStringLiteral("insert into %1 (dat, num, typ, type_pay) values (curdate(), :NOMER, :TIP, :TIPPAYKOD)")
                            .arg(family.cash);
    // A newly added row has no amount yet, so paid stays 0.00.
    db().exec(add, {{"NOMER", number}, {"TIP", 0}, {"TIPPAYKOD", 0}});
    const qlonglong first = qlonglong(db().lastInsertId());
    EXPECT_EQ(text(paid, {{"N", number}}), QStringLiteral("0.00"));
    const QString update = QStringLiteral("update %1 set amount=:SUMA, type_pay=:TIPPAYKOD where pkey=:PKEY").arg(family.cash);
    // Both rows count whatever their type_pay: 7.5 + 2.25 = 9.75.
    db().exec(update, {{"SUMA", 7.5}, {"TIPPAYKOD", 1}, {"PKEY", first}});
    db().exec(add, {{"NOMER", number}, {"TIP", 0}, {"TIPPAYKOD", 0}});
    const qlonglong second = qlonglong(db().lastInsertId());
    db().exec(update, {{"SUMA", 2.25}, {"TIPPAYKOD", 0}, {"PKEY", second}});
    EXPECT_EQ(text(paid, {{"N", number}}), QStringLiteral("9.75"));
    // Editing the first row to 1 recomputes paid: 1 + 2.25 = 3.25.
    db().exec(update, {{"SUMA", 1}, {"TIPPAYKOD", 0}, {"PKEY", first}});
    EXPECT_EQ(text(paid, {{"N", number}}), QStringLiteral("3.25"));
    // Deleting the second row leaves only the first: 1.00.
    db().exec(QStringLiteral("delete from %1 where pkey=:PKEY").arg(family.cash), {{"PKEY", second}});
    EXPECT_EQ(text(paid, {{"N", number}}), QStringLiteral("1.00"));
}

// Runs the same test for sales with received payments and for receipts with payments made. The
// lambda names the instances.
INSTANTIATE_TEST_SUITE_P(Payments, PaymentTest,
                         ::testing::Values(PaymentFamily{"received", "vtl_sales_mast", "vtl_sales_cash"},
                                           PaymentFamily{"made", "vtl_del_mast", "vtl_del_cash"}),
                         [](const auto &info) { return std::string(info.param.name); });

class PriceTest : public DatabaseTest
{
protected:
    /// @cena, @topr as the sales module reads it (NULL counts as 0) and @result.
    QString lookUp(int item, int counterparty)
    {
        // The routine's outputs land in session variables, so they are read back on the same
        // connection right after the call.
        db().exec(QStringLiteral("call vtl_get_price(:KOD, :KLIENT, @cena, @topr, @result)"),
                  {{"KOD", item}, {"KLIENT", counterparty}});
        // Formats the price as stored text, the discount as a number and @result with NULL spelled
        // out as the word.
        return QStringLiteral("%1 %2 %3")
            .arg(text(QStringLiteral("select @cena as cena")))
            .arg(number(QStringLiteral("select ifnull(@topr,0) as topr")))
            .arg(text(QStringLiteral("select ifnull(@result, 'NULL') as nomer")));
    }
};

TEST_F(PriceTest, TheItemsPriceOrElseItsNewestSalesPriceWithTheCounterpartysDiscount)
{
    // An item carrying its own price of 4.2, which the lookup returns as it is.
    const int priced = newItem(false, 4.2);
    const int unpriced = newItem();
    // The unpriced item has two batches. The expected 15.0000 below comes from them, not from the
    // item itself.
    newBatch(unpriced, 5, 10);
    newBatch(unpriced, 5, 12);
    // The counterparty's discount of 7.5 comes back in @topr for either item.
    const int customer = newCounterparty(7.5);

    EXPECT_EQ(lookUp(priced, customer), QStringLiteral("4.2000 7.5 %1").arg(priced));
    EXPECT_EQ(lookUp(unpriced, customer), QStringLiteral("15.0000 7.5 %1").arg(unpriced));
    const int fresh = newItem();
    // An item with no price and no batch gives 0.0000. Counterparty 0 gives no discount, yet
    // @result still names the item.
    EXPECT_EQ(lookUp(fresh, 0), QStringLiteral("0.0000 0 %1").arg(fresh));
    // An unknown item and counterparty give price 0 and no discount, and @result stays NULL.
    EXPECT_EQ(lookUp(999999, 999999), QStringLiteral("0.0000 0 NULL"));
}

} // namespace
