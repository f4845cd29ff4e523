/*
 * Tests deleting lines of receipts and of sales and proforma documents straight from their tables.
 * Receipts are built through the `vtl_del_new` and `vtl_del_old` routines and sold from through
 * `sell`. A delete is tried with `refusal`, which returns the database's SQLSTATE 45000 message or
 * an empty string. Deletable lines must leave the header matching the remaining lines. Lines that
 * sales, returns or corrections depend on must be refused, with `state` and the row itself
 * unchanged. Every test ends by requiring `inconsistencies` to report nothing.
 */
#include "common/db/error.h"
#include "tests/db/dbtest.h"

#include <functional>
#include <vector>

using namespace dbtest;

namespace {

// One line to store: the discount and VAT are percentages, and the discounted price is computed
// from them in `receiptOf`.
struct ReceiptLine
{
    double quantity;
    double price;
    double discount;
    double vat;
};

class LineDeleteTest : public DatabaseTest
{
protected:
    int item = 0;
    int customer = 0;

    // Each test gets a fresh item and counterparty, and every receipt, sale and state query below
    // is tied to that item.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        item = newItem();
        customer = newCounterparty();
    }

    /// A receipt of the lines, stored as the receipt module stores them; returns its number.
    qlonglong receiptOf(const std::vector<ReceiptLine> &lines, std::vector<qlonglong> *keys = nullptr)
    {
        // Zero until the first line is stored. The first line opens a receipt through
        // `vtl_del_new`, which leaves the receipt number in @result. Every later line is appended
        // to that number through `vtl_del_old`.
        qlonglong number = 0;
        for (const ReceiptLine &l : lines) {
            // CENA_P is the price after the percentage discount, e.g. 9.99 with 10 gives 9.99 -
            // 0.999 = 8.991.
            const Params figures{{"KOD", item},      {"KOL", l.quantity},
                                 {"CENA_D", l.price}, {"TO_PR", l.discount},
                                 {"CENA_P", l.price - l.price * l.discount / 100}, {"DDS", l.vat},
                                 {"NOMER", number}};
            if (number == 0) {
                db().exec(QStringLiteral("call vtl_del_new(:KOD, :KOL, :CENA_D, :TO_PR, :CENA_P, 0, :CENA_D, '0000-00-00',"
                                         " '', '', :DDS, 0, curdate(), '0000-00-00', 0, 0, @result)"),
                          figures);
                number = whole(QStringLiteral("select @result"));
            } else {
                db().exec(QStringLiteral("call vtl_del_old(:KOD, :KOL, :CENA_D, :TO_PR, :CENA_P, 0, :CENA_D, '0000-00-00',"
                                         " '', '', :DDS, 0, :NOMER, @result)"),
                          figures);
            }
            // Each line's key is taken as the highest pkey in `vtl_del_det` right after its
            // insert, so `keys` lines up index for index with `lines`.
            if (keys)
                keys->push_back(whole(QStringLiteral("select max(pkey) from vtl_del_det")));
        }
        return number;
    }
    // Header of the type 0 receipt as "items total", e.g. "1 24.00".
    QString receiptHeader(qlonglong number)
    {
        return text(QStringLiteral("select concat_ws(' ', items, total) from vtl_del_mast where num = :N and typ = 0"),
                    {{"N", number}});
    }
    qlonglong sellFrom(const QString &routine, double quantity, int type)
    {
        // Type 6 is sold with counterparty 0 instead of the fixture's customer.
        return sell(routine, item, quantity, type, type == 6 ? 0 : customer, 0);
    }
    qlonglong lastKey(const QString &table)
    {
        return whole(QStringLiteral("select max(pkey) from %1").arg(table));
    }
    /// Everything the item's lines and their documents hold.
    QString state()
    {
        // Three parts joined by " | ": receipt lines with stock left and header totals, sales
        // lines with header totals, proforma lines with header totals, each ordered by pkey.
        // Comparing two snapshots shows whether anything for the item moved.
        return text(QStringLiteral(
                        "select concat_ws(' | ',"
                        " (select group_concat(concat_ws(' ', d.pkey, d.quantity, d.quantity_rem, m.items, m.total)"
                        "   order by d.pkey) from vtl_del_det d join vtl_del_mast m on m.num = d.num and m.typ = d.typ"
                        "   where d.id = :I),"
                        " (select group_concat(concat_ws(' ', d.pkey, d.quantity, m.total) order by d.pkey)"
                        "   from vtl_sales_det d join vtl_sales_mast m on m.num = d.num and m.typ = d.typ where d.id = :I),"
                        " (select group_concat(concat_ws(' ', d.pkey, d.quantity, m.total) order by d.pkey)"
                        "   from vtl_prof_det d join vtl_prof_mast m on m.num = d.num and m.typ = d.typ where d.id = :I))"),
                    {{"I", item}});
    }
    /// The message of the refused delete, "" when the line went.
    QString refusal(const QString &table, qlonglong key)
    {
        // A refused delete must raise the user-defined SQLSTATE 45000; any other error fails the
        // expectation.
        try {
            db().exec(QStringLiteral("delete from %1 where pkey = :K").arg(table), {{"K", key}});
        } catch (const vtl::db::Error &e) {
            EXPECT_EQ(e.sqlState(), QStringLiteral("45000"));
            return e.message();
        }
        return {};
    }
};

struct DeleteCase
{
    const char *name;
    std::vector<ReceiptLine> lines;
    // Deleting several in sequence checks that each delete subtracts only its own value.
    std::vector<size_t> deleted; ///< indexes into lines, in the order they are deleted
    const char *header;          ///< items and total afterwards
};

// A deleted line takes out of the header what its insert put in, each line's value rounded on
// its own: quantity × discounted price × (1 + VAT %), to cents.
TEST_F(LineDeleteTest, AnUnsoldReceiptLineTakesItsValueOutOfTheHeader)
{
    // For "the second of two", 2 × 12 = 24.00 and 3 × 6 = 18.00; removing index 1 leaves "1
    // 24.00".
    const DeleteCase cases[] = {
        {"the second of two", {{2, 12, 0, 0}, {3, 6, 0, 0}}, {1}, "1 24.00"},
        {"the only line", {{2, 12, 0, 20}}, {0}, "0 0.00"},
        // 3 × 8.991 × 1.20 = 32.37, 1.5 × 4.3333 × 1.09 = 7.08, 2 × 6.65 × 1.20 = 15.96
        {"the middle one, discount and VAT", {{3, 9.99, 10, 20}, {1.5, 4.3333, 0, 9}, {2, 7, 5, 20}}, {1}, "2 48.33"},
        {"all of three, one after another", {{3, 9.99, 10, 20}, {1.5, 4.3333, 0, 9}, {2, 7, 5, 20}}, {2, 0, 1}, "0 0.00"},
    };
    for (const DeleteCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<qlonglong> keys;
        const qlonglong receipt = receiptOf(c.lines, &keys);
        // An empty string means the delete went through.
        for (size_t index : c.deleted)
            EXPECT_EQ(refusal(QStringLiteral("vtl_del_det"), keys[index]), QString());
        EXPECT_EQ(receiptHeader(receipt), QString::fromLatin1(c.header));
    }
    EXPECT_TRUE(inconsistencies(db()).isEmpty()) << inconsistencies(db()).join(u'\n').toStdString();
}

// A line that other rows depend on stays, with its stock and every total.
class DependentLineTest;
// One kind of dependency: `make` builds it on the fixture and names the table to delete from
// through `table`.
struct Dependent
{
    const char *name;
    /// Makes the dependent rows; returns the line to delete and sets its table.
    std::function<qlonglong(DependentLineTest &test, QString &table)> make;
    const char *refusal;
};
// Lets gtest print a parameter by its name rather than by its bytes.
void PrintTo(const Dependent &dependent, std::ostream *out) { *out << dependent.name; }

// The `using` declarations make the fixture's protected helpers public, so the free helpers and
// lambdas below can drive it.
class DependentLineTest : public LineDeleteTest, public ::testing::WithParamInterface<Dependent>
{
public:
    using LineDeleteTest::lastKey;
    using LineDeleteTest::receiptOf;
    using LineDeleteTest::sellFrom;
    using LineDeleteTest::customer;
    using LineDeleteTest::item;
    Connection &connection() { return db(); }
    qlonglong result() { return whole(QStringLiteral("select @result")); }
};

TEST_P(DependentLineTest, IsRefusedAndNothingChanges)
{
    QString table;
    // The snapshot is taken only after the dependent rows exist, so it captures the state the
    // refusal must preserve.
    const qlonglong key = GetParam().make(*this, table);
    const QString before = state();

    // The message names the item's id, followed by one of the reasons below.
    EXPECT_EQ(refusal(table, key), QStringLiteral("The line of item %1 cannot be deleted: %2").arg(item)
                                       .arg(QString::fromLatin1(GetParam().refusal)));

    EXPECT_EQ(state(), before);
    // The row must still be there, not just the totals unchanged.
    EXPECT_EQ(whole(QStringLiteral("select count(*) from %1 where pkey = :K").arg(table), {{"K", key}}), 1);
    EXPECT_TRUE(inconsistencies(db()).isEmpty()) << inconsistencies(db()).join(u'\n').toStdString();
}

// Reasons appended after the fixed prefix of the refusal message.
const char *const sold = "goods of its batch were sold.";
const char *const corrected = "a correction names it.";

// A receipt of 10 at 2 with 20% VAT, then a sale of `quantity` under `type`. The receipt line, not
// the sale, is returned as the one to delete.
qlonglong batchSoldFrom(DependentLineTest &t, QString &table, const QString &routine, double quantity, int type)
{
    t.receiptOf({{10, 2, 0, 20}});
    const qlonglong batch = t.lastKey(QStringLiteral("vtl_del_det"));
    t.sellFrom(routine, quantity, type);
    table = QStringLiteral("vtl_del_det");
    return batch;
}

// A line of `family` (its line and correction routines, line table, types), corrected by 2.
qlonglong correctedSalesLine(DependentLineTest &t, QString &table, const char *sales, const char *fix, const char *det,
                             int type, int fixType)
{
    // The document is sold 5 from a fresh receipt of 10. The correction is then made with key 0
    // and -2 against the sales line, its document, `fixType` and the customer.
    t.receiptOf({{10, 2, 0, 20}});
    const qlonglong document = t.sellFrom(QString::fromLatin1(sales), 5, type);
    const qlonglong line = t.lastKey(QString::fromLatin1(det));
    t.connection().exec(QStringLiteral("call %1(0, :L, :N, -2, :T, 0, :C, @result)").arg(QString::fromLatin1(fix)),
                        {{"L", line}, {"N", document}, {"T", fixType}, {"C", t.customer}});
    table = QString::fromLatin1(det);
    return line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DependentLineTest,
    ::testing::Values(
        Dependent{"ReceiptLinePartlySold",
                  [](DependentLineTest &t, QString &table) {
                      // 3 of the 10 sold, so stock remains but is no longer all there.
                      return batchSoldFrom(t, table, QStringLiteral("vtl_sales"), 3, 0);
                  },
                  sold},
        Dependent{"ReceiptLineSoldOut",
                  [](DependentLineTest &t, QString &table) {
                      // All 10 go under type 4.
                      return batchSoldFrom(t, table, QStringLiteral("vtl_sales"), 10, 4);
                  },
                  sold},
        Dependent{"ReceiptLineWrittenOff",
                  [](DependentLineTest &t, QString &table) {
                      return batchSoldFrom(t, table, QStringLiteral("vtl_sales"), 1, 6);
                  },
                  sold},
        // All of it came back, but the sale and its return still name the batch.
        Dependent{"ReceiptLineSoldAndReturned",
                  [](DependentLineTest &t, QString &table) {
                      const qlonglong batch = batchSoldFrom(t, table, QStringLiteral("vtl_sales"), 3, 0);
                      // @result still holds what the sale left, used as the invoice number for the
                      // return.
                      const qlonglong invoice = t.result();
                      // -3 with type 1 against the last sales line, which takes back the full 3
                      // sold.
                      t.connection().exec(QStringLiteral("call vtl_salesfix(0, :L, :N, -3, 1, 0, :C, @result)"),
                                          {{"L", t.lastKey(QStringLiteral("vtl_sales_det"))}, {"N", invoice},
                                           {"C", t.customer}});
                      return batch;
                  },
                  sold},
        Dependent{"ReceiptLineCorrected",
                  [](DependentLineTest &t, QString &table) {
                      // The second line, 4 at 3, is the one corrected by -2. The first line is
                      // there so the receipt keeps a line besides the corrected one.
                      const qlonglong receipt = t.receiptOf({{10, 2, 0, 20}, {4, 3, 0, 20}});
                      const qlonglong line = t.lastKey(QStringLiteral("vtl_del_det"));
                      t.connection().exec(QStringLiteral("call vtl_del_cor(0, :L, :N, -2, 1, 0, 0, @result)"),
                                          {{"L", line}, {"N", receipt}});
                      table = QStringLiteral("vtl_del_det");
                      return line;
                  },
                  corrected},
        Dependent{"SalesLineCorrected",
                  [](DependentLineTest &t, QString &table) {
                      return correctedSalesLine(t, table, "vtl_sales", "vtl_salesfix", "vtl_sales_det", 0, 1);
                  },
                  corrected},
        Dependent{"ProformaLineCorrected",
                  [](DependentLineTest &t, QString &table) {
                      return correctedSalesLine(t, table, "vtl_prof", "vtl_prof_cor", "vtl_prof_det", 2, 3);
                  },
                  corrected}),
    [](const auto &info) { return std::string(info.param.name); });

// Once its correction is removed, a line has nothing depending on it and deletes: its value
// leaves the header and a sales line's quantity goes back to its batch.
TEST_F(LineDeleteTest, ALineWhoseCorrectionWasRemovedDeletes)
{
    const qlonglong receipt = receiptOf({{10, 2, 0, 20}, {4, 3, 0, 20}});
    const qlonglong receiptLine = lastKey(QStringLiteral("vtl_del_det"));
    // Corrects the second line by -2. @result then holds the correction's number.
    db().exec(QStringLiteral("call vtl_del_cor(0, :L, :N, -2, 1, 0, 0, @result)"), {{"L", receiptLine}, {"N", receipt}});
    const qlonglong receiptCorrection = whole(QStringLiteral("select @result"));
    // Calling again with the correction line's key, quantity 0 and the correction's number empties
    // it, so the test expects its header to read "0 0.00".
    db().exec(QStringLiteral("call vtl_del_cor(:K, :L, :N, 0, 1, :C, 0, @result)"),
              {{"K", lastKey(QStringLiteral("vtl_del_det"))}, {"L", receiptLine}, {"N", receipt}, {"C", receiptCorrection}});
    EXPECT_EQ(text(QStringLiteral("select concat_ws(' ', items, total) from vtl_del_mast where num = :N and typ = 1"),
                   {{"N", receiptCorrection}}),
              QStringLiteral("0 0.00"));
    EXPECT_EQ(refusal(QStringLiteral("vtl_del_det"), receiptLine), QString());
    // Only the first line stays: 10 × 2 × 1.20 = 24.00.
    EXPECT_EQ(receiptHeader(receipt), QStringLiteral("1 24.00"));

    // A second receipt of 10, whose line becomes the batch for the sale of 5.
    receiptOf({{10, 2, 0, 20}});
    const qlonglong batch = lastKey(QStringLiteral("vtl_del_det"));
    const qlonglong invoice = sellFrom(QStringLiteral("vtl_sales"), 5, 0);
    const qlonglong salesLine = lastKey(QStringLiteral("vtl_sales_det"));
    db().exec(QStringLiteral("call vtl_salesfix(0, :L, :N, -2, 1, 0, :C, @result)"),
              {{"L", salesLine}, {"N", invoice}, {"C", customer}});
    const qlonglong salesCorrection = whole(QStringLiteral("select @result"));
    // Same pattern as for the receipt: a -2 correction is emptied by a second call quoting its
    // line key and document number.
    db().exec(QStringLiteral("call vtl_salesfix(:K, :L, :N, 0, 1, :S, :C, @result)"),
              {{"K", lastKey(QStringLiteral("vtl_sales_det"))}, {"L", salesLine}, {"N", invoice}, {"S", salesCorrection},
               {"C", customer}});
    EXPECT_EQ(refusal(QStringLiteral("vtl_sales_det"), salesLine), QString());
    // Deleting the sale of 5 puts it back, leaving the batch at its full 10.
    EXPECT_EQ(text(QStringLiteral("select quantity_rem from vtl_del_det where pkey = :B"), {{"B", batch}}),
              QStringLiteral("10.000"));
    EXPECT_TRUE(inconsistencies(db()).isEmpty()) << inconsistencies(db()).join(u'\n').toStdString();
}

} // namespace
