/*
 * Builds the six built-in analyses from their SQL lines and offers them in two forms. One is an
 * INSERT statement that seeds vtl_per_analyzes at every start. The other is the query each chart
 * holds before an analysis is put into it. Queries 5 and 6 are derived from queries 2 and 4 by
 * editing their lines, so those base line lists have to keep their layout.
 */
#include "reports/analyzes/defaultanalyses.h"

namespace analyzes {

namespace {

// Yields two rows: id 2 for the last :PARAMETER months up to today, and id 1 for the equally long
// period just before it. "order by 1" puts the earlier period first.
QStringList query1()
{
    return {
        QStringLiteral("(select"),
        QStringLiteral("2 as id,"),
        QStringLiteral("concat(DATE_sub(curdate(), INTERVAL :PARAMETER month), '/',curdate()) as description,"),
        QStringLiteral("sum(total) as value"),
        QStringLiteral("from vtl_sales_mast where dat>=DATE_sub(curdate(), INTERVAL :PARAMETER month))"),
        QStringLiteral("union all"),
        QStringLiteral("(select"),
        QStringLiteral("1 as id,"),
        QStringLiteral("concat(DATE_sub(curdate(), INTERVAL :PARAMETER * 2 month)-interval 1 day, '/',DATE_sub(curdate(), INTERVAL :PARAMETER month)-interval 1 day) as description,"),
        QStringLiteral("sum(total) as value"),
        QStringLiteral("from vtl_sales_mast where"),
        QStringLiteral("dat>=DATE_sub(curdate(), INTERVAL :PARAMETER * 2 month)-interval 1 day and"),
        QStringLiteral("dat<=DATE_sub(curdate(), INTERVAL :PARAMETER month)-interval 1 day)"),
        QStringLiteral("order by 1")};
}

// The inner query picks the five customers with the highest sales total since :PARAMETER months
// back. The outer query numbers them 1 to 5 through @rn, which must be reset before each run.
QStringList query2()
{
    return {
        QStringLiteral("SELECT @rn:=@rn+1 AS id, description, value"),
        QStringLiteral("FROM ("),
        QStringLiteral("SELECT"),
        QStringLiteral("left(trim(vtl_cp.name),25) as description,"),
        QStringLiteral("sum(total) as value"),
        QStringLiteral("from vtl_sales_mast,vtl_cp WHERE"),
        QStringLiteral("vtl_sales_mast.id_cp=vtl_cp.id and"),
        QStringLiteral("dat>=DATE_sub(curdate(), INTERVAL :PARAMETER MONTH)"),
        QStringLiteral("GROUP BY vtl_cp.id"),
        QStringLiteral("ORDER BY 2 desc"),
        QStringLiteral("LIMIT 5"),
        QStringLiteral(") t1 ")};
}

// Outstanding balance (total minus paid) per customer over all time. It has no :PARAMETER, so a
// chart running it keeps the same parameter value.
QStringList query3()
{
    return {
        QStringLiteral("SELECT @rn:=@rn+1 AS id, description, value"),
        QStringLiteral("FROM ("),
        QStringLiteral(""),
        QStringLiteral("SELECT"),
        QStringLiteral("left(trim(vtl_cp.name),25) as description,"),
        QStringLiteral("sum(vtl_sales_mast.total-vtl_sales_mast.paid) as value"),
        QStringLiteral("from vtl_sales_mast,vtl_cp WHERE"),
        QStringLiteral("vtl_sales_mast.id_cp=vtl_cp.id"),
        QStringLiteral("GROUP BY vtl_cp.id"),
        QStringLiteral("ORDER BY 2 desc"),
        QStringLiteral("LIMIT 5"),
        QStringLiteral(""),
        QStringLiteral(") t1;  ")};
}

// Top five items by quantity times discounted price. The sales lines are joined to their header by
// num and typ to reach its date.
QStringList query4()
{
    return {
        QStringLiteral("SELECT @rn:=@rn+1 AS id, description, value"),
        QStringLiteral("FROM ("),
        QStringLiteral(""),
        QStringLiteral("SELECT"),
        QStringLiteral("left(trim(vtl_items.name),25) as description,"),
        QStringLiteral("round(sum(vtl_sales_det.quantity*(vtl_sales_det.price-vtl_sales_det.disc)),2) as value"),
        QStringLiteral("from vtl_sales_det,vtl_items,vtl_sales_mast WHERE"),
        QStringLiteral("vtl_sales_det.num=vtl_sales_mast.num AND vtl_sales_det.typ=vtl_sales_mast.typ and"),
        QStringLiteral("vtl_sales_det.id=vtl_items.id and"),
        QStringLiteral("dat>=DATE_sub(curdate(), INTERVAL :PARAMETER MONTH)"),
        QStringLiteral("GROUP BY vtl_items.id"),
        QStringLiteral("ORDER BY 2 desc"),
        QStringLiteral("LIMIT 5"),
        QStringLiteral(""),
        QStringLiteral(") t1;")};
}

// Suppliers: the customers' query over receipts.
QStringList query5()
{
    // Indexes 5 and 6 are query2's FROM line and its join condition. Inserting or removing lines
    // before them in query2 would swap the wrong lines.
    QStringList lines = query2();
    lines[5] = QStringLiteral("from vtl_del_mast,vtl_cp WHERE");
    lines[6] = QStringLiteral("vtl_del_mast.id_cp=vtl_cp.id and");
    return lines;
}

// Services: the items' query over service items only.
QStringList query6()
{
    QStringList lines = query4();
    // The insertion point is found by the exact text of query4's item-join line, so the two
    // strings have to stay identical.
    lines.insert(lines.indexOf(QStringLiteral("vtl_sales_det.id=vtl_items.id and")) + 1,
                 QStringLiteral("vtl_items.isservice=1 and"));
    return lines;
}

QString joined(const QStringList &lines)
{
    // Lines are joined with CR LF, as Analysis::query documents.
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

const QList<Analysis> &defaultAnalyses()
{
    // Built once, on the first call. Analysis 3 has no parameter, so its min, max and step are all
    // 0.
    static const QList<Analysis> analyses{
        {1, QStringLiteral("Сравнение на периоди"), QStringLiteral("Comparison of Periods"), joined(query1()),
         QStringLiteral("Compared to :PARAMETER months back"), QStringLiteral("Compared to :PARAMETER months back"), 1, 12, 1},
        {2, QStringLiteral("Топ 5 клиенти"), QStringLiteral("TOP 5 Customers"), joined(query2()),
         QStringLiteral("ТОП 5 клиенти :PARAMETER месеца назад"), QStringLiteral("TOP 5 Customers :PARAMETER months back"), 1, 12, 1},
        {3, QStringLiteral("Топ 5 длъжника"), QStringLiteral("Top 5 debtors"), joined(query3()),
         QStringLiteral("Топ 5 длъжника"), QStringLiteral("Top 5 debtors"), 0, 0, 0},
        {4, QStringLiteral("Топ 5 продукта"), QStringLiteral("Top 5 Items"), joined(query4()),
         QStringLiteral("Топ 5 продукта :PARAMETER месеца назад"), QStringLiteral("Top 5 Items :PARAMETER months back"), 1, 12, 1},
        {5, QStringLiteral("Топ 5 доставчика"), QStringLiteral("Top 5 Suppliers"), joined(query5()),
         QStringLiteral("Топ 5 доставчика :PARAMETER месеца назад"), QStringLiteral("Top 5 Suppliers :PARAMETER months back"), 1, 12, 1},
        {6, QStringLiteral("Топ 5 услуги"), QStringLiteral("Top 5 Services"), joined(query6()),
         QStringLiteral("Топ 5 услуги :PARAMETER месеца назад"), QStringLiteral("Top 5 Services :PARAMETER months back"), 1, 12, 1},
    };
    return analyses;
}

QString missingDefaultsStatement(const std::function<QString(const QString &)> &literal)
{
    QStringList rows;
    // Each tuple ends with active = 1 and custom = 0. Every text goes through the caller's
    // `literal`, so the quoting follows the connection's rules.
    for (const Analysis &a : defaultAnalyses())
        rows << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8, %9, 1, 0)")
                    .arg(QString::number(a.id), literal(a.nameBg), literal(a.nameEn), literal(a.query), literal(a.titleBg),
                         literal(a.titleEn), QString::number(a.min), QString::number(a.max), QString::number(a.step));
    // INSERT IGNORE skips any row whose key already exists, so rows already in the table, edited
    // or not, are left as they are.
    return QStringLiteral("INSERT IGNORE INTO `vtl_per_analyzes` (`id`, `name_bg`, `name_en`, `query`, `title_bg`, "
                          "`title_en`, `mn`, `mx`, `step`, `active`, `custom`) VALUES\n")
        + rows.join(QStringLiteral(",\n"));
}

// Chart 1 keeps its :PARAMETER. Charts 2 and 4 are pinned to the last 12 months, and chart 3 gains
// a 12-month date filter. Any other chart number gets chart 4's query.
QString startQuery(int chart)
{
    const QString anyPeriod = QStringLiteral("INTERVAL :PARAMETER MONTH");
    const QString lastYear = QStringLiteral("INTERVAL 12 MONTH");
    switch (chart) {
    case 1:
        return joined(query1());
    case 2:
        // The match is case-sensitive on "MONTH", which is what query2 and query4 use.
        return joined(query2()).replace(anyPeriod, lastYear);
    case 3:
        // query3 has no date condition, so one is appended to its join condition instead.
        return joined(query3()).replace(QStringLiteral("vtl_sales_mast.id_cp=vtl_cp.id"),
                                         QStringLiteral("vtl_sales_mast.id_cp=vtl_cp.id and dat>=DATE_sub(curdate(), INTERVAL 12 MONTH)"));
    default:
        return joined(query4()).replace(anyPeriod, lastYear);
    }
}

} // namespace analyzes
