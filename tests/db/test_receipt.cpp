/*
 * Exercises the receipt routines vtl_del_new, vtl_del_old and vtl_del_cor and the triggers on
 * vtl_del_det through what they leave in the vtl_del_det lines and vtl_del_mast headers.
 * ReceiptTest creates an item and a supplier per test and wraps the calls and the readbacks, which
 * join the requested columns with spaces so whole rows compare as strings. PartlySoldBatchTest
 * reuses that fixture with parameterised quantities, and ReceiptCorrectionTest adds a batch of ten
 * that each correction targets unless another line is named. Two tests run the trigger script
 * through vtl::db::Script: once repeatedly, once in a second thread while lines are being written.
 */
#include "common/db/error.h"
#include "common/db/script.h"
#include "tests/db/dbtest.h"

#include <QFile>
#include <atomic>
#include <thread>

using namespace dbtest;

namespace {

// Reads the trigger script from the source tree; if the file cannot be opened, the expectation
// marks the test failed and readAll yields an empty string.
QString receiptTriggerScript()
{
    QFile file(QStringLiteral(VTL_SOURCE_DIR "/db/050-receipt-triggers.sql"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// Each test starts from a new item and supplier made in SetUp; newReceipt stores its lines for
// that item and that supplier.
class ReceiptTest : public DatabaseTest
{
protected:
    int item = 0;
    int supplier = 0;

    void SetUp() override
    {
        DatabaseTest::SetUp();
        item = newItem();
        supplier = newCounterparty();
    }

    /// vtl_del_new with a purchase price, discount % and overcharge %; returns @result.
    qlonglong newReceipt(double quantity, double price, double discount = 0, double overcharge = 25,
                         const QString &expiry = QStringLiteral("0000-00-00"),
                         const QString &invoiceDate = QStringLiteral("0000-00-00"))
    {
        // The discounted price is derived (10 with 10% gives 9), while the sales price applies the
        // overcharge to the undiscounted price (10 with 25% gives 12.5).
        const double discounted = price - price * discount / 100;
        db().exec(QStringLiteral("call vtl_del_new(:KOD, :KOL, :CENA_D, :TO_PR, :CENA_P, :TN_PR, :CENA_R, :SROK,"
                                 " 'serial 1', 'lot 7', 20, 0, '2024-03-01', :DAT_F, 4711, :KLIENT, @result)"),
                  {{"KOD", item}, {"KOL", quantity}, {"CENA_D", price}, {"TO_PR", discount}, {"CENA_P", discounted},
                   {"TN_PR", overcharge}, {"CENA_R", price * (1 + overcharge / 100)}, {"SROK", expiry},
                   {"DAT_F", invoiceDate}, {"KLIENT", supplier}});
        // The routine leaves the receipt's number in the session variable @result.
        return whole(QStringLiteral("select @result as nomer"));
    }
    qlonglong lastLine()
    {
        // Newest line of this test's item, taken as the highest pkey.
        return whole(QStringLiteral("select max(pkey) from vtl_del_det where id = :I"), {{"I", item}});
    }
    QString line(const QString &columns, qlonglong key)
    {
        return text(QStringLiteral("select concat_ws(' ', %1) from vtl_del_det where pkey = :K").arg(columns),
                    {{"K", key}});
    }
    QString header(const QString &columns, qlonglong number)
    {
        // typ = 0 keeps to receipts; corrections are typ 1 rows of the same table and can carry
        // the same numbers.
        return text(QStringLiteral("select concat_ws(' ', %1) from vtl_del_mast where num = :N and typ = 0").arg(columns),
                    {{"N", number}});
    }
    void update(const QString &assignments, qlonglong key)
    {
        // Changes a line with plain SQL, so only the triggers can bring the dependent columns into
        // line.
        db().exec(QStringLiteral("update vtl_del_det set %1 where pkey = :K").arg(assignments), {{"K", key}});
    }
};

TEST_F(ReceiptTest, ANewReceiptGetsTheNextNumberOfItsSeriesAndItsFirstLine)
{
    // Receipts and corrections draw from one series, so the next number is one past the highest of
    // either type.
    const qlonglong expected = 1 + whole(QStringLiteral("select ifnull(max(num), 0) from vtl_del_mast where typ in (0, 1)"));
    const qlonglong number = newReceipt(10, 2.5);

    EXPECT_EQ(number, expected);
    // The header echoes the supplier, the passed document date, the clerk and the passed invoice
    // number; its total is 10 × 2.50 × 1.20 = 30.00 from the 20% VAT passed to the routine.
    EXPECT_EQ(header(QStringLiteral("id_cp, dat, dat_cash, type_pay, usr, dat_i, num_i, items, total, tim"), number),
              QStringLiteral("%1 2024-03-01 2024-03-01 0 %2 0000-00-00 4711 1 30.00 00:00:00").arg(supplier).arg(clerk));
    // The line's vat is per unit, 2.50 × 20% = 0.50, and the remainder starts equal to the
    // quantity.
    EXPECT_EQ(line(QStringLiteral("quantity, quantity_rem, vat, serial, p_n, exp_date"), lastLine()),
              QStringLiteral("10.000 10.000 0.500000 serial 1 lot 7 0000-00-00"));
}

TEST_F(ReceiptTest, FurtherLinesJoinTheReceiptAndAMissingReceiptIsReported)
{
    const qlonglong number = newReceipt(10, 2.5);
    // vtl_del_old takes the same figures as vtl_del_new but the receipt number instead of header
    // data: 4 at 3.00 with 10% off, hence 2.70, and 9% VAT.
    const QString call = QStringLiteral("call vtl_del_old(:KOD, 4, 3, 10, 2.7, 20, 3.6, '0000-00-00', '', '', 9, 0,"
                                        " :NOMER, @result)");
    // The header then counts two lines and adds the new line's 11.772 to the first line's 30.00,
    // giving 41.77.
    db().exec(call, {{"KOD", item}, {"NOMER", number}});
    // 4 × 2.70 × 1.09
    EXPECT_EQ(header(QStringLiteral("items, total"), number), QStringLiteral("2 41.77"));

    // Assumed to lie far beyond any number stored, so no receipt carries it.
    const qlonglong missing = number + 100000;
    try {
        db().exec(call, {{"KOD", item}, {"NOMER", missing}});
        ADD_FAILURE() << "stored a line without a receipt";
    } catch (const vtl::db::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Warehouse receipt %1 does not exist.").arg(missing));
    }
    // The refused call must leave no line under the missing number.
    EXPECT_EQ(whole(QStringLiteral("select count(*) from vtl_del_det where num = :N"), {{"N", missing}}), 0);
}

TEST_F(ReceiptTest, AnExpiryDateInThePastBecomesTodayAndNoExpiryStays)
{
    const QString today = text(QStringLiteral("select curdate()"));
    const QString tomorrow = text(QStringLiteral("select curdate() + interval 1 day"));
    // Each pair is the date given and the date expected: yesterday becomes today, no expiry stays,
    // tomorrow is kept.
    const QString cases[][2] = {{text(QStringLiteral("select curdate() - interval 1 day")), today},
                                {QStringLiteral("0000-00-00"), QStringLiteral("0000-00-00")},
                                {tomorrow, tomorrow}};
    for (const auto &[given, stored] : cases) {
        newReceipt(1, 1, 0, 25, given);
        EXPECT_EQ(line(QStringLiteral("exp_date"), lastLine()), stored) << given.toStdString();
    }
}

TEST_F(ReceiptTest, AnEmptyOrPre2000ExpiryDateMeansNoExpiryOnEveryUpdate)
{
    newReceipt(1, 1, 0, 25, text(QStringLiteral("select curdate() + interval 1 year")));
    const qlonglong key = lastLine();
    // A NULL and two dates before 2000 must each become no expiry on update; setting a real date
    // in between makes every round start from a stored date, so each conversion is seen on its
    // own.
    for (const QVariant &date : {QVariant(QStringLiteral("1999-12-31")), QVariant(), QVariant(QStringLiteral("1970-01-01"))}) {
        db().exec(QStringLiteral("update vtl_del_det set exp_date = :D where pkey = :K"), {{"D", date}, {"K", key}});
        EXPECT_EQ(line(QStringLiteral("exp_date"), key), QStringLiteral("0000-00-00")) << date.toString().toStdString();
        update(QStringLiteral("exp_date = '2031-05-06'"), key);
        EXPECT_EQ(line(QStringLiteral("exp_date"), key), QStringLiteral("2031-05-06"));
    }
}

TEST_F(ReceiptTest, DependentPricesFollowTheOneThatWasChanged)
{
    // Purchase price 10 with 10% discount and 25% overcharge: discounted 9, sales 12.5, vat 9 ×
    // 20% = 1.8.
    newReceipt(1, 10, 10, 25);
    const qlonglong key = lastLine();
    const QString prices = QStringLiteral("price_pur, disc_per, price_dis, oc_per, price_sal, vat");
    ASSERT_EQ(line(prices, key), QStringLiteral("10.0000 10.000 9.0000 25.000 12.5000 1.800000"));

    // A new purchase price keeps both percentages: discounted 20 × 0.9 = 18 and sales 20 × 1.25 =
    // 25, so the overcharge applies to the purchase price, not to the discounted one.
    update(QStringLiteral("price_pur = 20"), key);
    EXPECT_EQ(line(prices, key), QStringLiteral("20.0000 10.000 18.0000 25.000 25.0000 3.600000"));
    // A new sales price keeps the purchase price and recomputes the overcharge instead: 30 / 20 −
    // 1 = 50%.
    update(QStringLiteral("price_sal = 30"), key);
    EXPECT_EQ(line(prices, key), QStringLiteral("20.0000 10.000 18.0000 50.000 30.0000 3.600000"));
    // A new discounted price recomputes the discount, (20 − 15) / 20 = 25%, and the vat, 15 × 20%
    // = 3, while the sales price and overcharge stay.
    update(QStringLiteral("price_dis = 15"), key);
    EXPECT_EQ(line(prices, key), QStringLiteral("20.0000 25.000 15.0000 50.000 30.0000 3.000000"));
}

TEST_F(ReceiptTest, APurchasePriceOfZeroCanBeStoredAndEditedAndItsPercentagesBecomeZero)
{
    // With a purchase price of 0 no percentage can be derived from it, so each stays 0 while the
    // edited price itself is kept.
    newReceipt(3, 0, 0, 0);
    const qlonglong key = lastLine();
    const QString prices = QStringLiteral("price_pur, disc_per, price_dis, oc_per, price_sal");

    update(QStringLiteral("price_sal = 4"), key);
    EXPECT_EQ(line(prices, key), QStringLiteral("0.0000 0.000 0.0000 0.000 4.0000"));
    update(QStringLiteral("price_dis = 1"), key);
    EXPECT_EQ(line(prices, key), QStringLiteral("0.0000 0.000 1.0000 0.000 4.0000"));
    // Returning the purchase price to 0 zeroes the discounted and sales prices and the overcharge
    // that was set together with 5.
    update(QStringLiteral("price_pur = 5, oc_per = 20"), key);
    update(QStringLiteral("price_pur = 0"), key);
    EXPECT_EQ(line(prices, key), QStringLiteral("0.0000 0.000 0.0000 0.000 0.0000"));
}

struct QuantityCase
{
    double quantity;
    const char *stored; // quantity and quantity_rem after the update
    // Change of the receipt header's total: the quantity change × 2.00 × 1.20.
    double totalChange;
};

// Runs the parameterised test once per QuantityCase with the ReceiptTest fixture unchanged.
class PartlySoldBatchTest : public ReceiptTest, public ::testing::WithParamInterface<QuantityCase>
{
};

// A batch of 10 at 2.00 + 20% VAT, of which 3 were sold: 7 left. (Lowering it below the 3,
// or to 0 or below, is refused: test_lineedits.cpp.)
TEST_P(PartlySoldBatchTest, TheRemainderMovesWithTheQuantityButNotBelowWhatWasSold)
{
    // Stored at 2.00 with 25% overcharge and 20% VAT, so each unit is worth 2.40 in the header
    // total.
    const qlonglong receipt = newReceipt(10, 2, 0, 25);
    const qlonglong key = lastLine();
    // The new item has only this batch, so the 3 sold come out of it.
    sell(QStringLiteral("vtl_sales"), item, 3, 0, newCounterparty(), 1 + whole(QStringLiteral("select ifnull(max(num), 0) from vtl_sales_mast")));
    ASSERT_EQ(line(QStringLiteral("quantity, quantity_rem"), key), QStringLiteral("10.000 7.000"));
    const QString total = QStringLiteral("select total from vtl_del_mast where num = :N and typ = 0");
    const double before = number(total, {{"N", receipt}});

    // The quantity is set directly on the line; the expected rows show the remainder moving by the
    // same amount and the total by that amount × 2.40.
    db().exec(QStringLiteral("update vtl_del_det set quantity = :Q where pkey = :K"), {{"Q", GetParam().quantity}, {"K", key}});

    EXPECT_EQ(line(QStringLiteral("quantity, quantity_rem"), key), QString::fromUtf8(GetParam().stored));
    EXPECT_NEAR(number(total, {{"N", receipt}}) - before, GetParam().totalChange, 1e-9);
    // Editing a line's quantity leaves the line count at 1.
    EXPECT_EQ(header(QStringLiteral("items"), receipt), QStringLiteral("1"));
}

// 10 → 5 leaves 2 and −5 × 2.40 = −12; 10 → 3 leaves 0 and −16.8; 10 → 12 leaves 9 and +4.8.
INSTANTIATE_TEST_SUITE_P(Quantities, PartlySoldBatchTest,
                         ::testing::Values(QuantityCase{5, "5.000 2.000", -12}, QuantityCase{3, "3.000 0.000", -16.8},
                                           QuantityCase{12, "12.000 9.000", 4.8}));

TEST_F(ReceiptTest, TheGridUpdateOfALineWritesEveryColumnAndTheTriggersKeepThemConsistent)
{
    const qlonglong number = newReceipt(10, 2.5);
    const qlonglong key = lastLine();
    // The statement sends a new purchase price of 4 next to the old discounted and sales prices;
    // the expected row shows both recomputed from it (4.00 and 5.00) and the vat as 4 × 20% =
    // 0.80, not the statement's own 2.5 × 20%. The lot text with quotes and a backslash goes in as
    // a bound value and must come back unchanged.
    db().exec(QStringLiteral("update vtl_del_det set price_pur=:cena_d, disc_per=:to_pr, price_dis=:cena_p, quantity=:KOL,"
                             " price_sal=:cena_r, oc_per=:tn_pr, vat_per=:DDS, exp_date=:srok_god, serial=:sert_n,"
                             " p_n=:partida, vat=(price_dis)*vat_per/100 where pkey=:PKEY"),
              {{"cena_d", 4}, {"to_pr", 0}, {"cena_p", 2.5}, {"KOL", 8}, {"cena_r", 3.125}, {"tn_pr", 25}, {"DDS", 20},
               {"srok_god", "2030-01-31"}, {"sert_n", "S-9"}, {"partida", "P \"7\" \\ x"}, {"PKEY", key}});
    EXPECT_EQ(line(QStringLiteral("quantity, quantity_rem, price_pur, disc_per, price_dis, oc_per, price_sal, vat, p_n"), key),
              QStringLiteral("8.000 8.000 4.0000 0.000 4.0000 25.000 5.0000 0.800000 P \"7\" \\ x"));
    // 8 × 4.00 × 1.20
    EXPECT_EQ(header(QStringLiteral("total"), number), QStringLiteral("38.40"));
}

TEST_F(ReceiptTest, TheTriggerScriptRunsThroughTheScriptRunnerAgainAndAgain)
{
    vtl::db::Script script(&db());
    // The script's statements end with //, so the runner splits it on that terminator.
    script.setTerminator(QStringLiteral("//"));
    script.setScript(receiptTriggerScript());
    ASSERT_EQ(script.statements().size(), 4);
    // Running it a second time must not fail on the triggers the first run left.
    script.execute();
    script.execute();
    // The stock figure triggers and the line claim of the receipt lines are the installer's, not the script's.
    EXPECT_EQ(whole(QStringLiteral("select count(*) from information_schema.triggers where trigger_schema = database()"
                                   " and event_object_table = 'vtl_del_det' and trigger_name not like 'vtl\\_del\\_det\\_stock\\_%'"
                                   " and trigger_name <> 'vtl_del_det_line_claim'")),
              3);
    // After two runs the triggers still keep the header: one line of 5 × 2.00 × 1.20 = 12.00.
    const qlonglong number = newReceipt(5, 2);
    EXPECT_EQ(header(QStringLiteral("items, total"), number), QStringLiteral("1 12.00"));
}

// Another receipt starting (re-creating the triggers) while lines are stored: no line may
// miss its trigger.
TEST_F(ReceiptTest, RecreatingTheTriggersNeverSkipsALineWrittenMeanwhile)
{
    const qlonglong number = newReceipt(1, 1);
    // Set by the main thread to end the re-running loop; atomic because the other thread polls it.
    std::atomic<bool> done = false;
    std::thread starter([&] {
        // The thread uses its own connection, so the script runs while the main connection's calls
        // run, not between them.
        auto connection = schemaDatabase().connect();
        vtl::db::Script script(connection.get());
        script.setTerminator(QStringLiteral("//"));
        script.setScript(receiptTriggerScript());
        while (!done)
            script.execute();
    });
    const int lines = 150;
    // If a call throws, the thread is stopped and joined before rethrowing, since destroying a
    // joinable std::thread terminates the process.
    try {
        for (int i = 0; i < lines; ++i)
            db().exec(QStringLiteral("call vtl_del_old(:KOD, 2, 1, 0, 1, 0, 1, '0000-00-00', '', '', 0, 0, :N, @result)"),
                      {{"KOD", item}, {"N", number}});
    } catch (...) {
        done = true;
        starter.join();
        throw;
    }
    done = true;
    // The header must then count all 151 lines and total 1.20 + 150 × 2.00 = 301.20, the format
    // building 301 as 2 × lines + 1.
    starter.join();
    // The first line is worth 1.20, every further one 2.00.
    EXPECT_EQ(header(QStringLiteral("items, total"), number), QStringLiteral("%1 %2.20").arg(lines + 1).arg(2 * lines + 1));
    // Nothing was sold, so every line's remainder must equal its quantity.
    EXPECT_EQ(whole(QStringLiteral("select count(*) from vtl_del_det where num = :N and typ = 0 and quantity_rem <> quantity"),
                    {{"N", number}}),
              0);
}

// vtl_del_cor: a receipt correction gives goods back to the supplier.
class ReceiptCorrectionTest : public ReceiptTest
{
protected:
    // receipt is the number of the receipt holding batch, and batch is the pkey of its one line;
    // both are replaced by every newBatchOfTen.
    qlonglong receipt = 0;
    qlonglong batch = 0;

    void SetUp() override
    {
        ReceiptTest::SetUp();
        newBatchOfTen();
    }
    /// A receipt of 10 at 2.00 + 20% VAT of a new item.
    void newBatchOfTen()
    {
        // A new item per batch, so a sale of the item can only draw from this batch and earlier
        // cases don't reach it.
        item = newItem();
        receipt = newReceipt(10, 2, 0, 25);
        batch = lastLine();
    }
    qlonglong proposal()
    {
        // Next free number of the series shared by receipts and corrections.
        return 1 + whole(QStringLiteral("select ifnull(max(num), 0) from vtl_del_mast where typ in (0, 1)"));
    }
    /// vtl_del_cor as receiptfix calls it, for a line of the receipt (by default the batch).
    qlonglong correct(qlonglong correctionKey, double quantity, qlonglong proposed, qlonglong correctedLine = 0)
    {
        // PKEYKOR 0 makes a new correction; an existing correction line's key edits that line, and
        // a quantity of 0 removes it, as the tests below show. The quantity is always sent as its
        // negated absolute value.
        db().exec(QStringLiteral("call vtl_del_cor(:PKEYKOR, :PKEYDOK, :NOMER, abs(:KOREKCIQ)*-1, 1, :NOMERKOR, :KOD_DO,"
                                 " @result)"),
                  {{"PKEYKOR", correctionKey}, {"PKEYDOK", correctedLine ? correctedLine : batch}, {"NOMER", receipt},
                   {"KOREKCIQ", quantity}, {"NOMERKOR", proposed}, {"KOD_DO", supplier}});
        // @result holds the number of the correction document actually used.
        return whole(QStringLiteral("select @result as nomer"));
    }
    /// The message of the failing correction, "" when it went through.
    QString refusal(qlonglong correctionKey, double quantity, qlonglong proposed, qlonglong correctedLine = 0)
    {
        try {
            correct(correctionKey, quantity, proposed, correctedLine);
        } catch (const vtl::db::Error &e) {
            return e.message();
        }
        // An empty QString means the call went through.
        return {};
    }
    qlonglong correctionKey(qlonglong correction)
    {
        // A correction line's num_c holds the corrected line's pkey; the result is 0 when the
        // correction has no line left.
        return whole(QStringLiteral("select ifnull(max(pkey), 0) from vtl_del_det where num = :N and typ = 1 and num_c = :B"),
                     {{"N", correction}, {"B", batch}});
    }
    QString correctionHeader(const QString &columns, qlonglong correction)
    {
        return text(QStringLiteral("select concat_ws(' ', %1) from vtl_del_mast where num = :N and typ = 1").arg(columns),
                    {{"N", correction}});
    }
};

TEST_F(ReceiptCorrectionTest, ACorrectionIsCutToTheOpenQuantityAndToTheStockLeft)
{
    struct Case
    {
        double sold;
        double earlier;
        double asked;
        const char *stored;
        double left;
    };
    // Asking 4 of an untouched batch returns all 4 and leaves 6. After selling 8 only 2 are in
    // stock, so 4 is cut to 2. After an earlier correction of 7 only 3 are open, so 5 is cut to 3.
    const Case cases[] = {{0, 0, 4, "-4.000", 6}, {8, 0, 4, "-2.000", 0}, {0, 7, 5, "-3.000", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("sold %1, earlier %2, asked %3").arg(c.sold).arg(c.earlier).arg(c.asked).toStdString());
        newBatchOfTen();
        if (c.sold != 0)
            sell(QStringLiteral("vtl_sales"), item, c.sold, 0, newCounterparty(),
                 1 + whole(QStringLiteral("select ifnull(max(num), 0) from vtl_sales_mast")));
        if (c.earlier != 0)
            correct(0, c.earlier, proposal());
        const qlonglong proposed = proposal();

        const qlonglong correction = correct(0, c.asked, proposed);

        EXPECT_EQ(correction, proposed);
        // The correction line keeps no remainder of its own.
        EXPECT_EQ(line(QStringLiteral("quantity, quantity_rem"), correctionKey(correction)),
                  QStringLiteral("%1 0.000").arg(QString::fromUtf8(c.stored)));
        EXPECT_EQ(number(QStringLiteral("select quantity_rem from vtl_del_det where pkey = :B"), {{"B", batch}}), c.left);
    }
}

TEST_F(ReceiptCorrectionTest, TheCorrectionDocumentNamesTheReceiptAndCarriesTheNegativeValue)
{
    // A proposal 25 past the next free number is not taken: the result is the number that was next
    // before the call, the new proposal minus one.
    const qlonglong correction = correct(0, 3, proposal() + 25);
    EXPECT_EQ(correction, proposal() - 1);
    // The header names the receipt number in num_c and totals −3 × 2.00 × 1.20 = −7.20; dat =
    // curdate() reads as 1 when the correction is dated today.
    EXPECT_EQ(correctionHeader(QStringLiteral("id_cp, num_c, dat = curdate(), type_pay, usr, items, total"), correction),
              QStringLiteral("%1 %2 1 0 %3 1 -7.20").arg(supplier).arg(receipt).arg(clerk));
    // The line copies item, prices and VAT rate from the batch, and its num_c is the batch's pkey,
    // not the receipt number.
    EXPECT_EQ(line(QStringLiteral("id, quantity, price_pur, price_sal, vat_per, num_c"), correctionKey(correction)),
              QStringLiteral("%1 -3.000 2.0000 2.5000 20.00 %2").arg(item).arg(batch));
}

TEST_F(ReceiptCorrectionTest, ChangingAndRemovingACorrectionGivesTheStockAndTotalBack)
{
    const qlonglong correction = correct(0, 3, proposal());
    const qlonglong key = correctionKey(correction);

    // Passing the line's key edits it in place under the same number: −5 leaves 5 in the batch and
    // totals −5 × 2.40 = −12.00.
    EXPECT_EQ(correct(key, 5, correction), correction);
    EXPECT_EQ(line(QStringLiteral("quantity"), key), QStringLiteral("-5.000"));
    EXPECT_EQ(line(QStringLiteral("quantity_rem"), batch), QStringLiteral("5.000"));
    EXPECT_EQ(correctionHeader(QStringLiteral("total"), correction), QStringLiteral("-12.00"));

    // A quantity of 0 deletes the line and gives its 5 back to the batch; the header remains with
    // a total of 0.00.
    EXPECT_EQ(correct(key, 0, correction), correction);
    EXPECT_EQ(correctionKey(correction), 0);
    EXPECT_EQ(line(QStringLiteral("quantity_rem"), batch), QStringLiteral("10.000"));
    EXPECT_EQ(correctionHeader(QStringLiteral("total"), correction), QStringLiteral("0.00"));
}

// A batch that was sold out, or given back in full by an earlier correction, has nothing
// left to correct: the clerk is told so and nothing is stored.
TEST_F(ReceiptCorrectionTest, ABatchWithNothingLeftIsRefusedWithAMessage)
{
    for (const char *spentBy : {"sale", "correction"}) {
        SCOPED_TRACE(spentBy);
        newBatchOfTen();
        if (QLatin1String(spentBy) == QLatin1String("sale"))
            sell(QStringLiteral("vtl_sales"), item, 10, 0, newCounterparty(),
                 1 + whole(QStringLiteral("select ifnull(max(num), 0) from vtl_sales_mast")));
        else
            correct(0, 10, proposal());
        const qlonglong proposed = proposal();

        // Refused before anything is written, so no header exists under the proposed number and
        // the batch remainder stays 0.
        EXPECT_EQ(refusal(0, 1, proposed), QStringLiteral("Nothing of this line is left in stock to correct."));

        EXPECT_EQ(correctionHeader(QStringLiteral("total"), proposed), QString());
        EXPECT_EQ(line(QStringLiteral("quantity_rem"), batch), QStringLiteral("0.000"));
    }
}

// The correction header's total is the sum of its lines at the prices each was stored with,
// also after the corrected line's prices were edited.
TEST_F(ReceiptCorrectionTest, RemovingACorrectionAfterAPriceEditLeavesATotalOfZero)
{
    const qlonglong correction = correct(0, 3, proposal());
    const qlonglong key = correctionKey(correction);
    // The batch's purchase price changes after the correction, yet the correction's total stays
    // −7.20, taken from the prices its own line stored.
    update(QStringLiteral("price_pur = 5"), batch);
    ASSERT_EQ(correctionHeader(QStringLiteral("total"), correction), QStringLiteral("-7.20"));

    // Removal subtracts those same stored prices, so the total returns to exactly 0.00 instead of
    // a figure based on the new price.
    EXPECT_EQ(correct(key, 0, correction), correction);

    EXPECT_EQ(correctionHeader(QStringLiteral("items, total"), correction), QStringLiteral("0 0.00"));
    EXPECT_EQ(line(QStringLiteral("quantity_rem"), batch), QStringLiteral("10.000"));
}

// The corrected line must belong to a receipt carrying the corrected number.
TEST_F(ReceiptCorrectionTest, ALineOfAnotherReceiptIsRefused)
{
    const qlonglong corrected = receipt;
    const qlonglong ownBatch = batch;
    // A second receipt with its own batch is made, then the fields are pointed back at the first,
    // so correct sends the first receipt's number together with the other receipt's line.
    newBatchOfTen();
    const qlonglong otherBatch = batch;
    receipt = corrected;
    batch = ownBatch;
    const qlonglong proposed = proposal();

    EXPECT_EQ(refusal(0, 2, proposed, otherBatch),
              QStringLiteral("Receipt line %1 is not a line of receipt %2.").arg(otherBatch).arg(corrected));

    // Nothing is stored for the refused call: no header, and the other batch keeps all 10.
    EXPECT_EQ(correctionHeader(QStringLiteral("total"), proposed), QString());
    EXPECT_EQ(line(QStringLiteral("quantity_rem"), otherBatch), QStringLiteral("10.000"));
}

} // namespace
