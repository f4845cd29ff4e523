// The statements that read kept figures and narrow keys return, row for row, what the
// statements that read the whole history return: both run on one generated data set with
// the corner cases the kept figures must get right (a sold-out batch, a service with a
// receipt line, a deleted batch, a renamed item, an overpaid invoice, an invoice moved to
// another counterparty, a deleted document, wastage, series without documents). The lists
// read a page at a time are read so here too, in pages of a few rows, so that every page
// boundary the keys must get right is crossed.
#include "common/db/field.h"
#include "common/db/query.h"
#include "common/dialogs/tdokumentiform.h"
#include "common/proforma.h"
#include "documents/document/counterpartylookup.h"
#include "documents/document/itemlookup.h"
#include "documents/document/rules.h"
#include "lists/expenses/journal.h"
#include "reports/analyzes/defaultanalyses.h"
#include "tests/support/testdatabase.h"

#include <QDate>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using vtl::db::Params;
using vtl::test::TestDatabase;

using Rows = QList<QStringList>;

// The statements as they first read, each summing or scanning the history they stand for.
const char *const itemPickBySum =
    "select vtl_items.id as kod, concat(vtl_items.name, ' / ', if(vtl_items.isservice=1, 'na', "
    "sum(vtl_del_det.quantity_rem))) as name from vtl_items, vtl_del_det where vtl_items.id=vtl_del_det.id "
    "and vtl_items.id>0 %1group by 1 having kod like :KOD and name like :NAME order by name";
const char *const receiptPickUnordered =
    "select id as kod,name as name from vtl_items where id>0 and isservice=0 having kod like :KOD and name like :NAME";
const char *const counterpartyPickUnordered =
    "select id as kod, concat(trim(name), '      ', %1, trim(reg_n), '      ', %2, trim(adr_del)) "
    "as name from vtl_cp where id>0 having %3 like :KOD and name like :NAME";
const char *const documentsByJoin =
    "select %1.num as nomer, %2.name as tfp, vtl_cp.name, %1.dat, %1.total as sumapl, "
    "vtl_users.name as dilar from %1,vtl_cp,%2,vtl_users where %3vtl_cp.id=%1.id_cp and "
    "%1.typ=%2.id and %1.usr=vtl_users.id and (vtl_cp.name like :FILTER or "
    "vtl_users.name like :FILTER or %1.dat like :FILTER) order by num desc";
const char *const numberByHeaders =
    "select max(%1.num)+1 as nomer, vtl_company.vat as dds from vtl_company, %1, %2, %2 as tfp "
    "where %2.series=tfp.series and %1.typ=%2.id and tfp.id=:TIP group by tfp.series";
const char *const journalByJoin =
    "select vtl_expenses.dat, vtl_expenses.id, vtl_exp.name, vtl_type_pay.id as kod_tippay, "
    "vtl_type_pay.name as name_tippay, vtl_expenses.amount, vtl_expenses.remark, vtl_expenses.pkey "
    "from vtl_expenses,vtl_exp,vtl_type_pay where vtl_expenses.id=vtl_exp.id and "
    "vtl_expenses.type_pay=vtl_type_pay.id and vtl_expenses.dat>= :D1 and vtl_expenses.dat<= :D2 "
    "order by 1 desc , vtl_expenses.pkey desc";

// The shipped report definitions as they first read: grouped by names, summing every batch.
const char *const stockReportBySum =
    "select vtl_items.id, vtl_items.name, vtl_measures.name as measure_name, vtl_manuf.name as manuf_name, "
    "sum(vtl_del_det.quantity_rem) as stock, vtl_items.min_quantity, "
    "round(sum(vtl_del_det.quantity_rem * vtl_del_det.price_dis), 2) as stock_value from vtl_items "
    "join vtl_del_det on vtl_del_det.id = vtl_items.id join vtl_measures on vtl_measures.id = vtl_items.measure "
    "join vtl_manuf on vtl_manuf.id = vtl_items.manuf "
    "where vtl_items.isservice = 0 and ({db_vtl_manuf} = -1 or vtl_items.manuf = {db_vtl_manuf}) "
    "and instr(vtl_items.name, 'usertext1') > 0 "
    "group by vtl_items.id, vtl_items.name, vtl_measures.name, vtl_manuf.name, vtl_items.min_quantity order by 2";
const char *const debtorsReportByScan =
    "select 0 as row_no, vtl_cp.id, vtl_cp.name, vtl_cp.tel, count(*) as documents, sum(vtl_sales_mast.total) as total, "
    "sum(vtl_sales_mast.paid) as paid, sum(vtl_sales_mast.total - vtl_sales_mast.paid) as unpaid from vtl_sales_mast "
    "join vtl_cp on vtl_cp.id = vtl_sales_mast.id_cp "
    "where vtl_sales_mast.typ <> 6 and vtl_sales_mast.total - vtl_sales_mast.paid <> 0 "
    "group by vtl_cp.id, vtl_cp.name, vtl_cp.tel order by 8 desc";
const char *const payablesReportByScan =
    "select 0 as row_no, vtl_cp.id, vtl_cp.name, vtl_cp.tel, count(*) as documents, sum(vtl_del_mast.total) as total, "
    "sum(vtl_del_mast.paid) as paid, sum(vtl_del_mast.total - vtl_del_mast.paid) as unpaid from vtl_del_mast "
    "join vtl_cp on vtl_cp.id = vtl_del_mast.id_cp "
    "where vtl_del_mast.num > 0 and vtl_del_mast.total - vtl_del_mast.paid <> 0 "
    "group by vtl_cp.id, vtl_cp.name, vtl_cp.tel order by 8 desc";
const char *const salesByItemByNames =
    "select vtl_items.id, vtl_items.name, vtl_measures.name as measure_name, sum(vtl_sales_det.quantity) as quantity, "
    "round(sum(vtl_sales_det.quantity * (vtl_sales_det.price - vtl_sales_det.disc)), 2) as net, "
    "round(sum(vtl_sales_det.quantity * (vtl_sales_det.price - vtl_sales_det.disc + vtl_sales_det.vat)), 2) as gross "
    "from vtl_sales_det join vtl_sales_mast on vtl_sales_mast.num = vtl_sales_det.num and vtl_sales_mast.typ = vtl_sales_det.typ "
    "join vtl_items on vtl_items.id = vtl_sales_det.id join vtl_measures on vtl_measures.id = vtl_items.measure "
    "where vtl_sales_mast.dat between 'userdate1' and 'userdate2' and vtl_sales_mast.typ <> 6 "
    "and ('{cb_vtl_grp_it}' = '-1' or vtl_items.grp in ({cb_vtl_grp_it})) "
    "group by vtl_items.id, vtl_items.name, vtl_measures.name order by 2";
const char *const expensesByItemByNames =
    "select vtl_exp.id, vtl_exp.name, count(*) as entries, sum(vtl_expenses.amount) as amount from vtl_expenses "
    "join vtl_exp on vtl_exp.id = vtl_expenses.id where vtl_expenses.dat between 'userdate1' and 'userdate2' "
    "and ('{cb_vtl_exp}' = '-1' or vtl_expenses.id in ({cb_vtl_exp})) group by vtl_exp.id, vtl_exp.name order by 2";

// The input values a report run puts in place of its placeholders, as reportdesk does after
// it lower-cased the statement.
struct ReportInputs
{
    QString manufacturer = QStringLiteral("-1");
    QString text;
    QString from = QStringLiteral("2000-01-01");
    QString to = QStringLiteral("2100-01-01");
    QString picked = QStringLiteral("-1");
};

QString prepared(QString statement, const ReportInputs &inputs)
{
    return statement.toLower()
        .replace(QStringLiteral("{db_vtl_manuf}"), inputs.manufacturer)
        .replace(QStringLiteral("{cb_vtl_grp_it}"), inputs.picked)
        .replace(QStringLiteral("{cb_vtl_exp}"), inputs.picked)
        .replace(QStringLiteral("userdate1"), inputs.from)
        .replace(QStringLiteral("userdate2"), inputs.to)
        .replace(QStringLiteral("usertext1"), inputs.text);
}

// Where two result sets part: "" when they hold the same rows in the same order of the sort
// column (`sortColumn`), the order among rows of equal sort values being the server's choice.
QString difference(Rows ours, Rows reference, int sortColumn = -1)
{
    const auto column = [&](const Rows &rows) {
        QStringList values;
        for (const QStringList &row : rows)
            values << row.value(sortColumn);
        return values;
    };
    if (sortColumn >= 0 && column(ours) != column(reference))
        return QStringLiteral("the sort column differs");
    if (ours.size() != reference.size())
        return QStringLiteral("%1 rows against %2").arg(ours.size()).arg(reference.size());
    if (sortColumn >= 0) {
        std::sort(ours.begin(), ours.end());
        std::sort(reference.begin(), reference.end());
    }
    for (qsizetype i = 0; i < ours.size(); ++i)
        if (ours[i] != reference[i])
            return ours[i].join(u'|') + QStringLiteral(" against ") + reference[i].join(u'|');
    return {};
}

class KeyedStatementsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        database = new TestDatabase(TestDatabase::Content::Schema);
        database->generate({QStringLiteral("--items"), QStringLiteral("2000"), QStringLiteral("--receipt-lines"),
                            QStringLiteral("10000"), QStringLiteral("--sales-lines"), QStringLiteral("20000")});
        addCornerCases(database->connection());
    }
    static void TearDownTestSuite()
    {
        delete database;
        database = nullptr;
    }

    static void addCornerCases(vtl::db::Connection &db)
    {
        db.exec(QStringLiteral("set @user := 0"));
        const auto batch = [&](int item, double quantity) {
            db.exec(QStringLiteral("call vtl_del_new(:I, :Q, 4.5, 0, 4.5, 25, 5.625, '0000-00-00', '', '', 20, 0, "
                                   "curdate(), '0000-00-00', 0, 1801, @result)"),
                    {{"I", item}, {"Q", quantity}});
            return db.selectValue(QStringLiteral("select max(pkey) from vtl_del_det")).toLongLong();
        };
        // Item 7 gets a batch, sells from its stock and is then sold out in the grid; item 50
        // is a service with a receipt line.
        batch(7, 3);
        db.exec(QStringLiteral("call vtl_sales(7, 3, 10, 0, 20, 0, 5, 0, @result)"));
        db.exec(QStringLiteral("update vtl_del_det set quantity_rem = 0 where id = 7"));
        batch(50, 2);
        // A batch that was received and deleted again, and one whose price was corrected.
        const qlonglong gone = batch(11, 8);
        db.exec(QStringLiteral("delete from vtl_del_det where pkey = :P"), {{"P", gone}});
        const qlonglong repriced = batch(12, 6);
        db.exec(QStringLiteral("update vtl_del_det set price_dis = 3.3333 where pkey = :P"), {{"P", repriced}});
        // An item renamed after its first batch, and a good that became a service.
        batch(13, 4);
        db.exec(QStringLiteral("update vtl_items set name = 'Renamed 13' where id = 13"));
        batch(14, 5);
        db.exec(QStringLiteral("update vtl_items set isservice = 1 where id = 14"));
        // Names that sort first: empty, a leading blank and tab, an ignorable character; names a
        // typed text must find in other case, with an accent, with blanks after it, across "/",
        // and twice.
        for (const char *name : {"", " blank", "\ttab", "\x01control", "ITEM 171 in capitals", "\xc3\x8dtem 171 accented",
                                 "Bolt  ", "Half/half", "Item 171"}) {
            db.exec(QStringLiteral("insert into vtl_items (name) values (:N)"), {{"N", QString::fromUtf8(name)}});
            batch(int(db.lastInsertId()), 1);
        }
        // An overpaid invoice, an unpaid wastage document and an unpaid receipt.
        const QVariant total = db.selectValue(QStringLiteral("select total from vtl_sales_mast where num = 3 and typ = 0"));
        db.exec(QStringLiteral("insert into vtl_sales_cash (dat, num, typ, type_pay, amount) values (curdate(), 3, 0, 0, :A)"),
                {{"A", total.toDouble() + 50}});
        db.exec(QStringLiteral("insert into vtl_sales_mast (num, typ, id_cp, dat, total) values (1, 6, 9, curdate(), 77)"));
        db.exec(QStringLiteral("insert into vtl_protocol_mast (num, typ, id_cp, dat) values (4, 0, 9, curdate())"));
        // An unpaid invoice moved to another counterparty, and an open document made and deleted.
        db.exec(QStringLiteral("update vtl_sales_mast set id_cp = 11 where num = 8 and typ = 0"));
        db.exec(QStringLiteral("insert into vtl_sales_mast (num, typ, id_cp, dat, total) values (2, 6, 12, curdate(), 5)"));
        db.exec(QStringLiteral("delete from vtl_sales_mast where num = 2 and typ = 6"));
    }

    static Rows rows(const QString &sql, const Params &params = {})
    {
        vtl::db::Query query(&database->connection());
        query.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        query.open();
        Rows found;
        for (query.first(); !query.eof(); query.next()) {
            QStringList row;
            for (int i = 0; i < query.fieldCount(); ++i)
                row << query.field(i).toString();
            found << row;
        }
        return found;
    }

    static void openInPages(vtl::db::Query &query, const vtl::db::KeyedSelect &sql, const Params &params)
    {
        query.setKeyedSql(sql);
        query.setPaging(7);
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        query.open();
    }

    // The rows of a list read in pages of 7 by its keys, without the columns that only carry
    // a key (`keyColumns` at the end).
    static Rows pagedRows(const vtl::db::KeyedSelect &sql, const Params &params, int keyColumns = 0)
    {
        vtl::db::Query query(&database->connection());
        openInPages(query, sql, params);
        Rows found;
        for (query.first(); !query.eof(); query.next()) {
            QStringList row;
            for (int i = 0; i + keyColumns < query.fieldCount(); ++i)
                row << query.field(i).toString();
            found << row;
        }
        return found;
    }

    // The rows of a list read from its end in pages of 7 up to its first row, by its backward
    // statement, and put back in the list's order. `endRows`: the rows read by the last().
    static Rows backwardRows(const vtl::db::KeyedSelect &sql, const Params &params, int *endRows)
    {
        vtl::db::Query query(&database->connection());
        openInPages(query, sql, params);
        query.last();
        *endRows = query.recordCount();
        Rows found;
        while (!query.isEmpty()) {
            QStringList row;
            for (int i = 0; i < query.fieldCount(); ++i)
                row << query.field(i).toString();
            found.prepend(row);
            query.prior();
            if (query.bof())
                break;
        }
        return found;
    }

    // A list read in pages of 7 from its top and from its end: "" when the rows from the top,
    // without the columns that only carry a key (`keyColumns` at the end), are `expected` as
    // difference() compares them by `sortColumn`, and the rows from the end are the same rows in
    // the same order, the end read without the rows between.
    static QString fromBothEnds(const vtl::db::KeyedSelect &sql, const Params &params, const Rows &expected,
                                int keyColumns = 0, int sortColumn = -1)
    {
        const Rows forward = pagedRows(sql, params);
        Rows shown;
        for (const QStringList &row : forward)
            shown << row.mid(0, row.size() - keyColumns);
        if (const QString d = difference(shown, expected, sortColumn); !d.isEmpty())
            return QStringLiteral("from the top: ") + d;
        int endRows = 0;
        if (const QString d = difference(backwardRows(sql, params, &endRows), forward); !d.isEmpty())
            return QStringLiteral("from the end: ") + d;
        if (endRows > std::min(int(forward.size()), 14))
            return QStringLiteral("the end read %1 rows").arg(endRows);
        return {};
    }

    // Runs every statement of a report definition but the last and returns the last one's rows.
    static Rows reportRows(const QString &definition, const ReportInputs &inputs)
    {
        QStringList statements = definition.split(u';');
        const QString select = statements.takeLast();
        for (const QString &statement : statements)
            database->connection().exec(statement);
        return rows(prepared(select, inputs));
    }

    static QString shipped(int report)
    {
        return database->connection()
            .selectValue(QStringLiteral("select query from vtl_reportdesk where id = :ID"), {{"ID", report}})
            .toString();
    }

    static TestDatabase *database;
};

TestDatabase *KeyedStatementsTest::database = nullptr;

Params merged(Params params, const Params &more)
{
    params.insert(more);
    return params;
}

// Typed names the pick list's two routes must find alike, read from either end: many items or
// few, in other case or with an accent, across the name and the stock, with blanks, wildcards
// and an escape, an item renamed after its pieces were kept, and names that sort first.
TEST_F(KeyedStatementsTest, TheItemPickListShowsWhatSummingEveryBatchShows)
{
    for (const bool wastage : {false, true}) {
        const document::ItemLookup::Rules rules = document::ItemLookup::Rules::sales(wastage);
        const QString summing =
            QString::fromLatin1(itemPickBySum).arg(wastage ? QStringLiteral("and vtl_items.isservice=0 ") : QString());
        for (const char *typed : {"", "Item 1", "/ na", "/ 0.000", "Item 7 /", "Renamed", "Item 13", "Item 14 /",
                                  "Item 171", "ITEM 171", "tem 17", "\xc3\x8dtem 171", "Bolt ", "lt   / 1", "Half/h",
                                  "Item_171", "Item%71", "Item 17\\1", "blank", "ontrol", "1 / 1", "1.000", " na", "zzz"}) {
            const QString text = QString::fromUtf8(typed);
            const Params params{{"KOD", QStringLiteral("%%")}, {"NAME", QString(u'%' + text + u'%')}};
            const Rows expected = rows(summing, params);
            // Wastage sells no services, so it lists none; item 14 became one.
            const bool servicesOnly =
                text == QLatin1String("/ na") || text == QLatin1String(" na") || text == QLatin1String("Item 14 /");
            EXPECT_EQ(expected.isEmpty(), (wastage && servicesOnly) || text == QLatin1String("zzz")) << typed;
            // As the dialog reads it, the route chosen for the text.
            vtl::db::Query chosen(&database->connection());
            chosen.setKeyedSql(rules.pickSql);
            rules.prepare(chosen, QString(), text);
            EXPECT_EQ(fromBothEnds(chosen.keyedSql(), merged(params, chosen.params()), expected), QString())
                << "wastage " << wastage << ", chosen route, " << typed;
            // Through the pieces wherever they serve the text.
            if (const std::optional<Params> pieces = document::namePieces(text)) {
                EXPECT_EQ(fromBothEnds(rules.piecesSql, merged(params, *pieces), expected), QString())
                    << "wastage " << wastage << ", pieces, " << typed;
            }
        }
        // The dialog finds a name that few items hold through the pieces, one that many hold along
        // the list's order, each with the backward statement of its route.
        vtl::db::Query chosen(&database->connection());
        rules.prepare(chosen, QString(), QStringLiteral("Item 171"));
        EXPECT_EQ(chosen.keyedSql().forward, rules.piecesSql.forward);
        EXPECT_EQ(chosen.keyedSql().backward, rules.piecesSql.backward);
        rules.prepare(chosen, QString(), QStringLiteral("Item"));
        EXPECT_EQ(chosen.keyedSql().forward, rules.pickSql.forward);
        EXPECT_EQ(chosen.keyedSql().backward, rules.pickSql.backward);
    }
}

// The pick lists that had no order of their own were read in the key order of their table;
// now they ask for it, so that they can be read a page at a time.
TEST_F(KeyedStatementsTest, PickListsReadInPagesShowWhatTheTableScanShows)
{
    vtl::db::Connection &db = database->connection();
    const document::ItemLookup::Rules receipt = document::ItemLookup::Rules::receipt();
    using Counterparty = document::CounterpartyLookup::Rules;
    const auto unordered = [&](const Counterparty &rules) {
        return QString::fromLatin1(counterpartyPickUnordered)
            .arg(QString::fromUtf8(db.literal(rules.companyLabel)), QString::fromUtf8(db.literal(rules.addressLabel)),
                 rules.idFilter);
    };
    const struct
    {
        const char *list;
        vtl::db::KeyedSelect ours;
        QString former;
    } lists[] = {
        {"receipt items", receipt.pickSql, QString::fromLatin1(receiptPickUnordered)},
        {"sales counterparties", document::CounterpartyLookup::pickSql(db, Counterparty::sales(QStringLiteral("en"))),
         unordered(Counterparty::sales(QStringLiteral("en")))},
        {"protocol counterparties", document::CounterpartyLookup::pickSql(db, Counterparty::protocol(QStringLiteral("bg"))),
         unordered(Counterparty::protocol(QStringLiteral("bg")))},
    };
    for (const auto &l : lists) {
        for (const auto &[kod, name] : {std::pair{"%%", "%%"}, std::pair{"%1%", "%%"}, std::pair{"%%", "%7%"},
                                        std::pair{"%%", "%nothing like it%"}}) {
            const Params params{{"KOD", QString::fromLatin1(kod)}, {"NAME", QString::fromLatin1(name)}};
            const Rows expected = rows(l.former, params);
            EXPECT_EQ(difference(pagedRows(l.ours, params), expected), QString())
                << l.list << " " << kod << " " << name;
        }
    }
}

TEST_F(KeyedStatementsTest, TheStockReportShowsWhatSummingEveryBatchShows)
{
    const QString ours = shipped(201);
    for (const ReportInputs &inputs : {ReportInputs{}, ReportInputs{.manufacturer = QStringLiteral("8")},
                                       ReportInputs{.text = QStringLiteral("item 1")}}) {
        const Rows expected = reportRows(QString::fromLatin1(stockReportBySum), inputs);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(difference(reportRows(ours, inputs), expected, 1), QString())
            << inputs.manufacturer.toStdString() << " " << inputs.text.toStdString();
    }
}

TEST_F(KeyedStatementsTest, ReportsGroupedByKeysShowWhatGroupingByNamesShows)
{
    const ReportInputs lastYear{.from = QStringLiteral("2000-01-01"), .to = QStringLiteral("2100-01-01")};
    const ReportInputs picked{.picked = QStringLiteral("-1,2 ,3 ")};
    const struct
    {
        int report;
        const char *former;
        ReportInputs inputs;
        int sortColumn;
    } cases[] = {
        {401, debtorsReportByScan, {}, 7},
        {402, payablesReportByScan, {}, 7},
        {102, salesByItemByNames, lastYear, 1},
        {102, salesByItemByNames, picked, 1},
        {501, expensesByItemByNames, lastYear, 1},
        {501, expensesByItemByNames, picked, 1},
    };
    for (const auto &c : cases) {
        const Rows expected = reportRows(QString::fromLatin1(c.former), c.inputs);
        EXPECT_FALSE(expected.isEmpty()) << c.report;
        EXPECT_EQ(difference(reportRows(shipped(c.report), c.inputs), expected, c.sortColumn), QString())
            << "report " << c.report;
    }
}

// Among equal debts the order is the server's choice either way, so the debts are compared in
// order and the counterparties of each debt as a set.
QMap<QString, QStringList> byValue(const Rows &rows)
{
    QMap<QString, QStringList> names;
    for (const QStringList &row : rows)
        names[QString::number(row[2].toDouble(), 'f', 2)] << row[1];
    for (QStringList &list : names)
        list.sort();
    return names;
}

TEST_F(KeyedStatementsTest, TheTopDebtorsChartShowsWhatReadingEveryInvoiceShows)
{
    vtl::db::Connection &db = database->connection();
    const QString ours = db.selectValue(QStringLiteral("select query from vtl_per_analyzes where id = 3")).toString();
    const QString everyInvoice = analyzes::defaultAnalyses().at(2).query;
    const auto chart = [&](const QString &sql) {
        db.exec(QStringLiteral("set @rn := 0"));
        return rows(sql);
    };
    const Rows expected = chart(everyInvoice);
    ASSERT_EQ(expected.size(), 5);
    const Rows found = chart(ours);
    ASSERT_EQ(found.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(found[i][0], expected[i][0]);
        EXPECT_EQ(found[i][2].toDouble(), expected[i][2].toDouble()) << "bar " << i;
    }
    // With fewer than five debtors left the chart is filled up with counterparties that owe
    // nothing, or have paid too much.
    db.exec(QStringLiteral("create temporary table kept_debts as select num, typ from vtl_sales_mast "
                           "where is_open = 1 and typ = 0 order by num limit 2"));
    db.exec(QStringLiteral("update vtl_sales_mast set paid = total where is_open = 1 and typ = 0 and "
                           "(num, typ) not in (select num, typ from kept_debts)"));
    const Rows fewExpected = chart(everyInvoice);
    const Rows fewFound = chart(ours);
    ASSERT_EQ(fewFound.size(), fewExpected.size());
    EXPECT_EQ(byValue(fewFound).keys().join(u' '), byValue(fewExpected).keys().join(u' '));
    EXPECT_EQ(fewFound.first().join(u'|'), fewExpected.first().join(u'|'));
    db.exec(QStringLiteral("drop temporary table kept_debts"));
}

// Both routes to the headers a text finds, whichever the dialog would choose, read from either
// end: texts that match many headers, few or none, through a counterparty, the user, a day or
// several of them at once, with the wildcards and the escape a clerk may type.
TEST_F(KeyedStatementsTest, TheDocumentListsShowWhatTheJoinShows)
{
    using Module = vtl::TDokumentiForm::Module;
    using Route = vtl::DocumentsRoute;
    const struct
    {
        Module module;
        const char *header, *types, *condition;
    } modules[] = {
        {Module::Sales, "vtl_sales_mast", "vtl_type_sales", ""},
        {Module::Receipt, "vtl_del_mast", "vtl_type_del", "vtl_del_mast.num>0 and "},
        {Module::Protocol, "vtl_protocol_mast", "vtl_type_protocol", ""},
    };
    const QString thisYear = QDate::currentDate().toString(QStringLiteral("yyyy-"));
    const QString texts[] = {QString(), QStringLiteral("Customer 17"), thisYear, QStringLiteral("Administrator"),
                             QStringLiteral("1"), QStringLiteral("-0"), QStringLiteral("Customer _7"),
                             QStringLiteral("Supplier 18%5"), QStringLiteral("\\"), QStringLiteral("\\_"),
                             QStringLiteral("CUSTOMER 9"), QStringLiteral("nothing like it")};
    for (const auto &m : modules) {
        const QString joined = QString::fromLatin1(documentsByJoin)
                                   .arg(QLatin1String(m.header), QLatin1String(m.types), QLatin1String(m.condition));
        for (const QString &text : texts) {
            const vtl::DocumentsFilter filter = vtl::documentsFilter(database->connection(), m.module, text);
            const Rows expected = rows(joined, {{"FILTER", filter.params.value("FILTER")}});
            for (const Route route : {Route::Ordered, Route::Found})
                EXPECT_EQ(fromBothEnds(vtl::documentsStatement(m.module, route), filter.params, expected, 1, 0), QString())
                    << m.header << " \"" << text.toStdString() << "\" route " << int(route);
        }
    }
}

// Every keyed list read backwards from its end, a page at a time, shows the rows its forward
// statement shows, in the same order: the backward statements turn the order round exactly,
// ties and corner cases included, and every page boundary from the end is crossed.
TEST_F(KeyedStatementsTest, EveryListReadBackwardsShowsTheRowsOfItsOrder)
{
    vtl::db::Connection &db = database->connection();
    using Counterparty = document::CounterpartyLookup::Rules;
    using Module = vtl::TDokumentiForm::Module;
    const auto picks = [](std::initializer_list<std::pair<const char *, const char *>> filters) {
        std::vector<Params> all;
        for (const auto &[kod, name] : filters)
            all.push_back({{"KOD", QString::fromLatin1(kod)}, {"NAME", QString::fromLatin1(name)}});
        return all;
    };
    const std::vector<Params> itemFilters =
        picks({{"%%", "%%"}, {"%%", "%Item 1%"}, {"%%", "%/ na%"}, {"%%", "%Renamed%"}, {"%1%", "%%"}, {"%%", "%nothing like it%"}});
    const std::vector<Params> idFilters = picks({{"%%", "%%"}, {"%1%", "%%"}, {"%%", "%7%"}, {"%%", "%nothing like it%"}});
    const QString thisYear = u'%' + QDate::currentDate().toString(QStringLiteral("yyyy-")) + u'%';
    std::vector<Params> documentFilters;
    for (const QString &filter : {QStringLiteral("%%"), QStringLiteral("%Customer 17%"), thisYear, QStringLiteral("%no one%")})
        documentFilters.push_back({{"FILTER", filter}});
    vtl::db::KeyedSelect proforma = vtl::documentsStatement(Module::Sales);
    proforma.forward = vtl::proformaTables(proforma.forward);
    proforma.backward = vtl::proformaTables(proforma.backward);
    const struct
    {
        const char *list;
        vtl::db::KeyedSelect select;
        std::vector<Params> filters;
    } lists[] = {
        {"sales items", document::ItemLookup::Rules::sales(false).pickSql, itemFilters},
        {"wastage items", document::ItemLookup::Rules::sales(true).pickSql, itemFilters},
        {"receipt items", document::ItemLookup::Rules::receipt().pickSql, idFilters},
        {"sales counterparties", document::CounterpartyLookup::pickSql(db, Counterparty::sales(QStringLiteral("bg"))), idFilters},
        {"protocol counterparties", document::CounterpartyLookup::pickSql(db, Counterparty::protocol(QStringLiteral("en"))),
         idFilters},
        {"sales documents", vtl::documentsStatement(Module::Sales), documentFilters},
        {"proforma documents", proforma, documentFilters},
        {"receipt documents", vtl::documentsStatement(Module::Receipt), documentFilters},
        {"protocol documents", vtl::documentsStatement(Module::Protocol), documentFilters},
    };
    for (const auto &l : lists) {
        for (const Params &params : l.filters) {
            const Rows expected = rows(l.select.forward, params);
            int endRows = 0;
            EXPECT_EQ(difference(backwardRows(l.select, params, &endRows), expected), QString())
                << l.list << " " << params.values().last().toString().toStdString();
            EXPECT_LE(endRows, std::min(int(expected.size()), 14)) << l.list << ": the end is read without the rows between";
        }
    }
}

TEST_F(KeyedStatementsTest, TheNumberProposalIsTheHeadersHighestPlusOne)
{
    const struct
    {
        const char *header, *types;
        int type;
    } series[] = {
        {"vtl_sales_mast", "vtl_type_sales", 0}, {"vtl_sales_mast", "vtl_type_sales", 1},
        {"vtl_sales_mast", "vtl_type_sales", 4}, {"vtl_sales_mast", "vtl_type_sales", 6},
        {"vtl_prof_mast", "vtl_type_sales", 2},  {"vtl_del_mast", "vtl_type_del", 0},
        {"vtl_del_mast", "vtl_type_del", 1},     {"vtl_protocol_mast", "vtl_type_protocol", 0},
        {"vtl_sales_mast", "vtl_type_sales", 99},
    };
    for (const auto &s : series) {
        const QString header = QLatin1String(s.header), types = QLatin1String(s.types);
        const Params params{{"TIP", s.type}};
        EXPECT_EQ(difference(rows(document::numberProposalSql(header, types), params),
                             rows(QString::fromLatin1(numberByHeaders).arg(header, types), params)),
                  QString())
            << s.header << " type " << s.type;
    }
}

TEST_F(KeyedStatementsTest, TheJournalOfAPeriodIsWhatTheJoinShows)
{
    const QDate today = QDate::currentDate();
    const auto day = [](const QDate &date) { return date.toString(Qt::ISODate); };
    for (const auto &[from, to] : {std::pair{today.addMonths(-1), today}, std::pair{today.addYears(-1), today.addMonths(-11)},
                                   std::pair{today, today.addDays(-1)}}) {
        const Params params{{"D1", day(from)}, {"D2", day(to)}};
        EXPECT_EQ(difference(rows(expenses::journalStatement(), params), rows(QString::fromLatin1(journalByJoin), params)),
                  QString())
            << day(from).toStdString() << " " << day(to).toStdString();
    }
}

} // namespace
