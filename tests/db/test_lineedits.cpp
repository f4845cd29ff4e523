#include "common/db/error.h"
#include "tests/db/dbtest.h"

using namespace dbtest;

namespace {

/// The line a grid edits: a sales, proforma or receipt line.
enum class Grid { Sales, Proforma, Receipt };

struct QuantityEdit
{
    const char *name;
    Grid grid;
    double received; ///< the batch's receipt line
    double sold;     ///< a sales line of the batch (for Sales and Proforma the edited line)
    double returned; ///< a correction of the edited line (Receipt: of the batch)
    double edited;   ///< the quantity typed into the grid
    const char *refusal; ///< the database's message, "%1" the item; empty when the edit is stored
    const char *stored;  ///< the edited line's quantity afterwards
    const char *batchLeft; ///< the batch's remainder afterwards
};
void PrintTo(const QuantityEdit &edit, std::ostream *out) { *out << edit.name; }

// Each case is built from the statements the windows send: the line routines, the
// correction routines and the grids' own update statements. Every kept figure (batches,
// item stock, header totals and counts, kept debts, numbers) agrees with the rows after
// every step, whether the edit is stored or refused.
class QuantityEditTest : public DatabaseTest, public ::testing::WithParamInterface<QuantityEdit>
{
protected:
    const QuantityEdit &edit = GetParam();
    int item = 0;
    int customer = 0;
    qlonglong batch = 0;

    bool proforma() const { return edit.grid == Grid::Proforma; }
    QString det() const { return proforma() ? proformaFamily().det : salesFamily().det; }

    qlonglong nextNumber(const QString &mast, int type)
    {
        return 1 + whole(QStringLiteral("select ifnull(max(m.num), 0) from %1 m join vtl_type_sales t on t.id = m.typ"
                                        " where t.series = (select series from vtl_type_sales where id = :T)")
                             .arg(mast),
                         {{"T", type}});
    }

    /// The sales window's grid update of the line, every editable column as shown.
    void salesGridUpdate(qlonglong key, double quantity)
    {
        db().exec(QStringLiteral("update %1 set id=:kod, name=:name, quantity=:kol, price=:cena_r, disc_per=:to_pr,"
                                 " vat_per=:dds, disc=:cena_r*:to_pr/100, vat=(:cena_r-:cena_r*:to_pr/100)*:dds/100"
                                 " where pkey=:PKEY").arg(det()),
                  {{"kod", item}, {"name", ""}, {"kol", quantity}, {"cena_r", 2}, {"to_pr", 0}, {"dds", 20},
                   {"PKEY", key}});
    }

    /// The receipt window's grid update of the batch, every editable column as shown.
    void receiptGridUpdate(double quantity)
    {
        db().exec(QStringLiteral("update vtl_del_det set price_pur=:cena_d, disc_per=:to_pr, price_dis=:cena_p,"
                                 " quantity=:KOL, price_sal=:cena_r, oc_per=:tn_pr, vat_per=:DDS, exp_date=:srok_god,"
                                 " serial=:sert_n, p_n=:partida, vat=(price_dis)*vat_per/100 where pkey=:PKEY"),
                  {{"cena_d", 10}, {"to_pr", 0}, {"cena_p", 10}, {"KOL", quantity}, {"cena_r", 12.5}, {"tn_pr", 25},
                   {"DDS", 20}, {"srok_god", "0000-00-00"}, {"sert_n", ""}, {"partida", ""}, {"PKEY", batch}});
    }

    QString lineQuantity(const QString &table, qlonglong key)
    {
        return text(QStringLiteral("select quantity from %1 where pkey = :K").arg(table), {{"K", key}});
    }
};

TEST_P(QuantityEditTest, TheGridStoresOnlyWhatTheDocumentAllows)
{
    item = newItem();
    customer = newCounterparty();
    batch = newBatch(item, edit.received);
    qlonglong line = 0;
    if (edit.sold != 0) {
        const QString routine = proforma() ? proformaFamily().sales : salesFamily().sales;
        const QString mast = proforma() ? proformaFamily().mast : salesFamily().mast;
        const int type = proforma() ? proformaFamily().docType : salesFamily().docType;
        const qlonglong document = sell(routine, item, edit.sold, type, customer, nextNumber(mast, type), 2, 0, 20);
        line = whole(QStringLiteral("select max(pkey) from %1 where num = :N and typ = :T").arg(det()),
                     {{"N", document}, {"T", type}});
        if (edit.returned != 0 && edit.grid != Grid::Receipt) {
            const Family &family = proforma() ? proformaFamily() : salesFamily();
            db().exec(QStringLiteral("call %1(0, :LINE, :DOC, abs(:Q)*-1, :TIP, :PROPOSED, :CP, @result)").arg(family.fix),
                      {{"LINE", line}, {"DOC", document}, {"Q", edit.returned}, {"TIP", family.fixType},
                       {"PROPOSED", nextNumber(mast, family.fixType)}, {"CP", customer}});
        }
    }
    if (edit.returned != 0 && edit.grid == Grid::Receipt) {
        const qlonglong receipt = whole(QStringLiteral("select num from vtl_del_det where pkey = :B"), {{"B", batch}});
        db().exec(QStringLiteral("call vtl_del_cor(0, :B, :R, abs(:Q)*-1, 1, :PROPOSED, :CP, @result)"),
                  {{"B", batch}, {"R", receipt}, {"Q", edit.returned},
                   {"PROPOSED", 1 + whole(QStringLiteral("select max(num) from vtl_del_mast"))}, {"CP", 0}});
    }
    ASSERT_EQ(inconsistencies(db()), QStringList());

    QString refusal;
    try {
        if (edit.grid == Grid::Receipt)
            receiptGridUpdate(edit.edited);
        else
            salesGridUpdate(line, edit.edited);
    } catch (const vtl::db::Error &e) {
        refusal = e.message();
    }

    EXPECT_EQ(refusal, QString::fromUtf8(edit.refusal).replace(QStringLiteral("%1"), QString::number(item)));
    EXPECT_EQ(edit.grid == Grid::Receipt ? lineQuantity(QStringLiteral("vtl_del_det"), batch) : lineQuantity(det(), line),
              QString::fromUtf8(edit.stored));
    EXPECT_EQ(text(QStringLiteral("select quantity_rem from vtl_del_det where pkey = :B"), {{"B", batch}}),
              QString::fromUtf8(edit.batchLeft));
    EXPECT_EQ(inconsistencies(db()), QStringList());
}

const char *const aboveZero = "The quantity of a line must be above 0.";
const char *const belowReturned = "The line of item %1 cannot go below 5.000: its corrections returned that much.";

INSTANTIATE_TEST_SUITE_P(
    Lines, QuantityEditTest,
    ::testing::Values(
        // Receipt of 10, invoice of 5, a correction returns the 5.
        QuantityEdit{"sales_below_its_correction", Grid::Sales, 10, 5, 5, 1, belowReturned, "5.000", "10.000"},
        QuantityEdit{"sales_down_to_its_correction", Grid::Sales, 10, 5, 5, 5, "", "5.000", "10.000"},
        QuantityEdit{"sales_above_its_correction", Grid::Sales, 10, 5, 2, 3, "", "3.000", "9.000"},
        QuantityEdit{"proforma_below_its_correction", Grid::Proforma, 10, 5, 5, 1, belowReturned, "5.000", "10.000"},
        // Receive 10, sell 4.
        QuantityEdit{"sales_negative", Grid::Sales, 10, 4, 0, -6, aboveZero, "4.000", "6.000"},
        QuantityEdit{"sales_zero", Grid::Sales, 10, 4, 0, 0, aboveZero, "4.000", "6.000"},
        QuantityEdit{"sales_raised", Grid::Sales, 10, 4, 0, 6, "", "6.000", "4.000"},
        QuantityEdit{"proforma_negative", Grid::Proforma, 10, 4, 0, -6, aboveZero, "4.000", "10.000"},
        // A receipt line of 10 of which 3 were sold (and 2 given back to the supplier).
        QuantityEdit{"receipt_zero_after_a_sale", Grid::Receipt, 10, 3, 0, 0, aboveZero, "10.000", "7.000"},
        QuantityEdit{"receipt_negative", Grid::Receipt, 5, 0, 0, -2, aboveZero, "5.000", "5.000"},
        QuantityEdit{"receipt_below_what_was_sold", Grid::Receipt, 10, 3, 0, 2,
                     "The line of item %1 cannot go below 3.000: that much of its batch was sold or returned.", "10.000",
                     "7.000"},
        QuantityEdit{"receipt_down_to_what_was_sold", Grid::Receipt, 10, 3, 0, 3, "", "3.000", "0.000"},
        QuantityEdit{"receipt_below_what_was_sold_and_returned", Grid::Receipt, 10, 3, 2, 4,
                     "The line of item %1 cannot go below 5.000: that much of its batch was sold or returned.", "10.000",
                     "5.000"},
        QuantityEdit{"receipt_lowered_within_its_stock", Grid::Receipt, 10, 3, 2, 6, "", "6.000", "1.000"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
