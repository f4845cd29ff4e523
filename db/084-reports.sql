-- Report definitions of reportdesk: menu headings (submenu 0) and their reports.
-- reportdesk lower-cases the SELECT and replaces the placeholders afterwards, so literals
-- here are lower case; a multi pick reads '-1' while nothing is picked, which means "all".
-- A typed text is looked for with instr(), so "%" and "_" in it are plain characters.
-- Every report reads through keys: the period through the date keys, the open sales
-- documents from vtl_cp_debt, the open receipts through is_open, the stock from
-- vtl_item_stock; the groups are keys, not names. Stock by
-- item sorts every item: it reads the items first, so that only they are sorted (the server
-- would otherwise sort the joined rows through a temporary table on disk), and its session's
-- sort buffer is raised first so that the sort stays in memory (the server's default of
-- 2 MB would merge through a file).

INSERT INTO vtl_reportdesk (id, name_en, name_bg, menu, submenu, active, query, capt1_en, capt1_bg,
                            capt_en, capt_bg, typ, `sum`) VALUES
(1, 'Sales', 'Продажби', 1, 0, 1, NULL, '', '', NULL, NULL, NULL, NULL),
(2, 'Stock', 'Склад', 2, 0, 1, NULL, '', '', NULL, NULL, NULL, NULL),
(3, 'Supplies', 'Доставки', 3, 0, 1, NULL, '', '', NULL, NULL, NULL, NULL),
(4, 'Payments', 'Плащания', 4, 0, 1, NULL, '', '', NULL, NULL, NULL, NULL),
(5, 'Incomes / Expenses', 'Приходи / Разходи', 5, 0, 1, NULL, '', '', NULL, NULL, NULL, NULL),

(101, 'Sales by period and counterparty', 'Продажби по период и клиент', 1, 1, 1,
 'select vtl_sales_mast.dat, vtl_sales_mast.num, vtl_type_sales.name as type_name, vtl_cp.name as cp_name, vtl_users.name as user_name, vtl_sales_mast.total, vtl_sales_mast.paid, vtl_sales_mast.total - vtl_sales_mast.paid as unpaid
from vtl_sales_mast
join vtl_type_sales on vtl_type_sales.id = vtl_sales_mast.typ
join vtl_cp on vtl_cp.id = vtl_sales_mast.id_cp
join vtl_users on vtl_users.id = vtl_sales_mast.usr
where vtl_sales_mast.dat between ''userdate1'' and ''userdate2'' and vtl_sales_mast.typ <> 6
and (''{cb_vtl_cp}'' = ''-1'' or vtl_sales_mast.id_cp in ({cb_vtl_cp}))
order by 1, 2',
 'Sales from userdate1 to userdate2', 'Продажби от userdate1 до userdate2',
 'Date,Number,Type,Counterparty,Creator,Total,Paid,Unpaid',
 'Дата,Номер,Тип,Клиент,Съставил,Стойност,Платено,Неплатено',
 'C,N,C,C,C,N,N,N', '0,0,0,0,0,1,1,1'),

(102, 'Sales by item', 'Продажби по стоки', 1, 2, 1,
 'select vtl_items.id, vtl_items.name, vtl_measures.name as measure_name, sum(vtl_sales_det.quantity) as quantity, round(sum(vtl_sales_det.quantity * (vtl_sales_det.price - vtl_sales_det.disc)), 2) as net, round(sum(vtl_sales_det.quantity * (vtl_sales_det.price - vtl_sales_det.disc + vtl_sales_det.vat)), 2) as gross
from vtl_sales_det
join vtl_sales_mast on vtl_sales_mast.num = vtl_sales_det.num and vtl_sales_mast.typ = vtl_sales_det.typ
join vtl_items on vtl_items.id = vtl_sales_det.id
join vtl_measures on vtl_measures.id = vtl_items.measure
where vtl_sales_mast.dat between ''userdate1'' and ''userdate2'' and vtl_sales_mast.typ <> 6
and (''{cb_vtl_grp_it}'' = ''-1'' or vtl_items.grp in ({cb_vtl_grp_it}))
group by vtl_items.id
order by 2',
 'Sales by item from userdate1 to userdate2', 'Продажби по стоки от userdate1 до userdate2',
 'Id,Item,Measure,Quantity,Value without VAT,Value with VAT',
 'Код,Стока,Мярка,Количество,Стойност без ДДС,Стойност с ДДС',
 'N,C,C,N,N,N', '0,0,0,0,1,1'),

(201, 'Stock by item', 'Наличност по стоки', 2, 1, 1,
 'set session sort_buffer_size = greatest(@@session.sort_buffer_size, 33554432);select straight_join vtl_items.id, vtl_items.name, vtl_measures.name as measure_name, vtl_manuf.name as manuf_name, vtl_item_stock.quantity_rem as stock, vtl_items.min_quantity, round(vtl_item_stock.stock_value, 2) as stock_value
from vtl_items
join vtl_item_stock on vtl_item_stock.id = vtl_items.id and vtl_item_stock.batches > 0
join vtl_measures on vtl_measures.id = vtl_items.measure
join vtl_manuf on vtl_manuf.id = vtl_items.manuf
where vtl_items.isservice = 0 and ({db_vtl_manuf} = -1 or vtl_items.manuf = {db_vtl_manuf})
and instr(vtl_items.name, ''usertext1'') > 0
order by 2',
 'Stock by item', 'Наличност по стоки',
 'Id,Item,Measure,Manufacturer,Stock,Min. quantity,Value at purchase prices',
 'Код,Стока,Мярка,Производител,Наличност,Мин. наличност,Стойност по доставни цени',
 'N,C,C,C,N,N,N', '0,0,0,0,0,0,1'),

(301, 'Receipts by supplier', 'Доставки по доставчик', 3, 1, 1,
 'select vtl_del_mast.dat, vtl_del_mast.num, vtl_type_del.name as type_name, vtl_cp.name as cp_name, vtl_del_mast.num_i, vtl_del_mast.dat_i, vtl_del_mast.total, vtl_del_mast.paid, vtl_del_mast.total - vtl_del_mast.paid as unpaid
from vtl_del_mast
join vtl_type_del on vtl_type_del.id = vtl_del_mast.typ
join vtl_cp on vtl_cp.id = vtl_del_mast.id_cp
where vtl_del_mast.num > 0 and vtl_del_mast.dat between ''userdate1'' and ''userdate2''
and (''{cb_vtl_cp}'' = ''-1'' or vtl_del_mast.id_cp in ({cb_vtl_cp}))
order by 1, 2',
 'Receipts from userdate1 to userdate2', 'Доставки от userdate1 до userdate2',
 'Date,Number,Type,Supplier,Invoice,Invoice date,Total,Paid,Unpaid',
 'Дата,Номер,Тип,Доставчик,Фактура,Дата на фактура,Стойност,Платено,Неплатено',
 'C,N,C,C,N,C,N,N,N', '0,0,0,0,0,0,1,1,1'),

(401, 'Debtors', 'Длъжници', 4, 1, 1,
 'select 0 as row_no, vtl_cp.id, vtl_cp.name, vtl_cp.tel, sum(vtl_cp_debt.open_documents) as documents, sum(vtl_cp_debt.open_total) as total, sum(vtl_cp_debt.open_paid) as paid, sum(vtl_cp_debt.open_total - vtl_cp_debt.open_paid) as unpaid
from vtl_cp_debt
join vtl_cp on vtl_cp.id = vtl_cp_debt.id_cp
where vtl_cp_debt.open_documents > 0 and vtl_cp_debt.typ <> 6
group by vtl_cp_debt.id_cp
order by 8 desc',
 'Debtors', 'Длъжници',
 'No,Id,Counterparty,Phone,Documents,Total,Paid,Unpaid',
 '№,Код,Клиент,Телефон,Документи,Стойност,Платено,Неплатено',
 'I,N,C,C,N,N,N,N', '0,0,0,0,0,1,1,1'),

(402, 'Payables to suppliers', 'Задължения към доставчици', 4, 2, 1,
 'select 0 as row_no, vtl_cp.id, vtl_cp.name, vtl_cp.tel, count(*) as documents, sum(vtl_del_mast.total) as total, sum(vtl_del_mast.paid) as paid, sum(vtl_del_mast.total - vtl_del_mast.paid) as unpaid
from vtl_del_mast
join vtl_cp on vtl_cp.id = vtl_del_mast.id_cp
where vtl_del_mast.is_open = 1 and vtl_del_mast.num > 0
group by vtl_del_mast.id_cp
order by 8 desc',
 'Payables to suppliers', 'Задължения към доставчици',
 'No,Id,Supplier,Phone,Documents,Total,Paid,Unpaid',
 '№,Код,Доставчик,Телефон,Документи,Стойност,Платено,Неплатено',
 'I,N,C,C,N,N,N,N', '0,0,0,0,0,1,1,1'),

(501, 'Incomes / expenses by item', 'Приходи / разходи по пера', 5, 1, 1,
 'select vtl_exp.id, vtl_exp.name, count(*) as entries, sum(vtl_expenses.amount) as amount
from vtl_expenses
join vtl_exp on vtl_exp.id = vtl_expenses.id
where vtl_expenses.dat between ''userdate1'' and ''userdate2''
and (''{cb_vtl_exp}'' = ''-1'' or vtl_expenses.id in ({cb_vtl_exp}))
group by vtl_expenses.id
order by 2',
 'Incomes / expenses from userdate1 to userdate2', 'Приходи / разходи от userdate1 до userdate2',
 'Id,Income / expense,Entries,Amount',
 'Код,Приход / разход,Записи,Сума',
 'N,C,N,N', '0,0,0,1'),

(502, 'Incomes / expenses journal', 'Дневник на приходите / разходите', 5, 2, 1,
 'select vtl_expenses.dat, vtl_exp.name, vtl_type_pay.name as pay_name, vtl_expenses.amount, vtl_expenses.remark
from vtl_expenses
join vtl_exp on vtl_exp.id = vtl_expenses.id
join vtl_type_pay on vtl_type_pay.id = vtl_expenses.type_pay
where vtl_expenses.dat between ''userdate1'' and ''userdate2''
and (''{cb_vtl_exp}'' = ''-1'' or vtl_expenses.id in ({cb_vtl_exp}))
order by 1, vtl_expenses.pkey',
 'Incomes / expenses from userdate1 to userdate2', 'Приходи / разходи от userdate1 до userdate2',
 'Date,Income / expense,Payment,Amount,Remark',
 'Дата,Приход / разход,Плащане,Сума,Забележка',
 'C,C,C,N,C', '0,0,0,1,0');


-- The analyses of the dashboard (their tables: 010-tables.sql). analyzes adds the defaults that
-- are missing at every start; the rows shipped here take their place. Top 5 debtors sums the
-- kept open amounts of each counterparty that has sales documents (a paid document adds 0,
-- so one whose documents are all paid owes 0): one row per counterparty and document type
-- instead of every invoice ever.
INSERT INTO vtl_per_analyzes (id, name_bg, name_en, query, title_bg, title_en, mn, mx, step, active, custom) VALUES
(3, 'Топ 5 длъжника', 'Top 5 debtors',
 'SELECT @rn:=@rn+1 AS id, description, value
FROM (
SELECT
left(trim(vtl_cp.name),25) as description,
sum(vtl_cp_debt.open_total-vtl_cp_debt.open_paid) as value
from vtl_cp_debt join vtl_cp on vtl_cp.id=vtl_cp_debt.id_cp WHERE
vtl_cp_debt.documents>0
GROUP BY vtl_cp_debt.id_cp
ORDER BY 2 desc
LIMIT 5
) t1',
 'Топ 5 длъжника', 'Top 5 debtors', 0, 0, 0, 1, 0);
