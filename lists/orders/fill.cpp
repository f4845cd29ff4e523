/*
 * Builds the ordered list of statements that refills the session's temporary order worksheet. The
 * list drops the table, recreates it, lowers the isolation level, fills the table from the item,
 * delivery and sales tables, and restores the level. The caller runs each statement with the same
 * :proizvod and :dni parameters.
 */
#include "lists/orders/fill.h"

namespace orders {

namespace {

const char *const createTable =
    "create temporary table if not exists tmp_zaqvka(kod bigint(10),name varchar(255),kol_ost DECIMAL(10,3),"
    "kol DECIMAL(10,3),zaqvka DECIMAL(10,3),zapas DECIMAL(10,3),zaqvkamz DECIMAL(10,3),lastprice DECIMAL(10,2))";
// For each non-service item of the listed manufacturers, kol_ost sums the nonzero remainders of
// its deliveries and kol sums its sales of the last :dni days. Each request is the shortfall or
// zero: sold 12 against stock 5 gives zaqvka 7, and min_quantity 4 against stock 5 gives zaqvkamz
// 0. lastprice comes from the item's delivery line with the highest pkey.
const char *const fillSql =
    "insert into tmp_zaqvka select vtl_items.id as kod,vtl_items.name, ifnull(quantity_rem,0) as kol_ost, "
    "ifnull(sum(vtl_sales_det.quantity),0) as kol, if(sum(vtl_sales_det.quantity)>ifnull(quantity_rem,0),"
    "sum(vtl_sales_det.quantity)-ifnull(quantity_rem,0),0) as zaqvka, vtl_items.min_quantity as min_zapas, "
    "if(vtl_items.min_quantity>ifnull(quantity_rem,0),vtl_items.min_quantity-ifnull(quantity_rem,0),0) as zaqvkamz, "
    "ifnull((select price_dis from vtl_del_det where id=vtl_items.id order by pkey desc limit 1),0) from vtl_items "
    "left join (select vtl_items.id,sum(vtl_del_det.quantity_rem) as quantity_rem from vtl_del_det,vtl_items where "
    "vtl_items.id=vtl_del_det.id and find_in_set(vtl_items.manuf, :proizvod) and vtl_del_det.quantity_rem<>0 and "
    "vtl_del_det.typ<4 group by id) d on (d.id=vtl_items.id) left join (vtl_sales_det,vtl_sales_mast) on "
    "vtl_sales_det.id=vtl_items.id and vtl_sales_mast.typ<>6 and vtl_sales_det.typ=vtl_sales_mast.typ and "
    "vtl_sales_det.num=vtl_sales_mast.num and vtl_sales_mast.dat>=curdate() - interval :dni day where "
    "find_in_set(vtl_items.manuf, :proizvod) and vtl_items.isservice=0 group by vtl_items.id order by vtl_items.name";

} // namespace

QStringList fillStatements()
{
    // The level is lowered only around the insert, and the last statement sets the session back to
    // REPEATABLE READ.
    return {QStringLiteral("drop temporary table if exists tmp_zaqvka"), QString::fromLatin1(createTable),
            QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"), QString::fromLatin1(fillSql),
            QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ")};
}

} // namespace orders
