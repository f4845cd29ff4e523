-- Version 2: the keys and kept figures of the everyday statements, filled from the rows.
-- that keep the everyday statements as fast with ten years of history as with one.
--
-- What and why:
-- - is_open on the sales, proforma and receipt headers (total <> paid, computed by the
--   server), and the keys the pick list, the orders worksheet and the debtor lists read
--   through (as 025-family-indexes.sql and 026-indexes.sql make them).
-- - vtl_item_stock and vtl_cp_debt (027-kept-figures.sql), filled from the rows already
--   there: per item its batches, their remaining quantity and its value at the discounted
--   purchase price; per counterparty and sales type its headers and the open ones' total and
--   paid. Their triggers (047, 048) are installed after the steps, with every other trigger.
-- - The shipped definitions that read those figures: the items list's column widths, the
--   reports Sales by item, Stock by item, Debtors, Payables to suppliers and Incomes /
--   expenses, and the analysis Top 5 debtors. Each is changed only while it still holds the
--   text the first release shipped, so a definition the company edited stays its own.
--
-- Every statement may run again: columns and keys are added if missing, the figures are
-- computed afresh from the rows, and a definition already changed is left alone.

ALTER TABLE vtl_sales_mast
  ADD COLUMN IF NOT EXISTS is_open TINYINT AS (total <> paid) PERSISTENT;
ALTER TABLE vtl_prof_mast
  ADD COLUMN IF NOT EXISTS is_open TINYINT AS (total <> paid) PERSISTENT;
ALTER TABLE vtl_sales_det
  ADD KEY IF NOT EXISTS vtl_sales_det_item_sold (id, num, typ, quantity);
ALTER TABLE vtl_prof_det
  ADD KEY IF NOT EXISTS vtl_prof_det_item_sold (id, num, typ, quantity);
ALTER TABLE vtl_del_det
  ADD KEY IF NOT EXISTS vtl_del_det_item_rem (id, typ, quantity_rem),
  ADD KEY IF NOT EXISTS vtl_del_det_item_price (id, pkey, price_dis);
ALTER TABLE vtl_del_mast
  ADD COLUMN IF NOT EXISTS is_open TINYINT AS (total <> paid) PERSISTENT,
  ADD KEY IF NOT EXISTS vtl_del_mast_open (is_open, id_cp, num, total, paid);

CREATE TABLE IF NOT EXISTS vtl_item_stock (
  id INT NOT NULL,
  batches INT NOT NULL DEFAULT 0,
  quantity_rem DECIMAL(20,3) NOT NULL DEFAULT 0,
  stock_value DECIMAL(34,7) NOT NULL DEFAULT 0,
  item_name VARCHAR(255) NOT NULL DEFAULT '',
  isservice TINYINT NOT NULL DEFAULT 0,
  pick_name VARCHAR(300) AS (CONCAT(item_name, ' / ', IF(isservice = 1, 'na', quantity_rem))) PERSISTENT,
  PRIMARY KEY (id),
  CONSTRAINT vtl_item_stock_item_fk FOREIGN KEY (id) REFERENCES vtl_items (id) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS vtl_cp_debt (
  id_cp INT NOT NULL,
  typ INT NOT NULL,
  documents INT NOT NULL DEFAULT 0,
  open_documents INT NOT NULL DEFAULT 0,
  open_total DECIMAL(25,2) NOT NULL DEFAULT 0,
  open_paid DECIMAL(25,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (id_cp, typ),
  CONSTRAINT vtl_cp_debt_cp_fk FOREIGN KEY (id_cp) REFERENCES vtl_cp (id) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Every item has its row, with the figures of its batches.
INSERT INTO vtl_item_stock (id, batches, quantity_rem, stock_value, item_name, isservice)
SELECT i.id, COUNT(b.pkey), IFNULL(SUM(b.quantity_rem), 0), IFNULL(SUM(b.quantity_rem * b.price_dis), 0),
       i.name, i.isservice
  FROM vtl_items i LEFT JOIN vtl_del_det b ON b.id = i.id
 GROUP BY i.id
ON DUPLICATE KEY UPDATE batches = VALUES(batches), quantity_rem = VALUES(quantity_rem),
                        stock_value = VALUES(stock_value), item_name = VALUES(item_name),
                        isservice = VALUES(isservice);

-- Every counterparty and type with sales headers has its row; one whose headers are gone
-- keeps its row with zeros, as the triggers leave it.
INSERT INTO vtl_cp_debt (id_cp, typ, documents, open_documents, open_total, open_paid)
SELECT id_cp, typ, COUNT(*), SUM(total <> paid), SUM(IF(total <> paid, total, 0)), SUM(IF(total <> paid, paid, 0))
  FROM vtl_sales_mast
 GROUP BY id_cp, typ
ON DUPLICATE KEY UPDATE documents = VALUES(documents), open_documents = VALUES(open_documents),
                        open_total = VALUES(open_total), open_paid = VALUES(open_paid);
UPDATE vtl_cp_debt d
   SET d.documents = 0, d.open_documents = 0, d.open_total = 0, d.open_paid = 0
 WHERE NOT EXISTS (SELECT 1 FROM vtl_sales_mast m WHERE m.id_cp = d.id_cp AND m.typ = d.typ);

-- The items list: wider Service and Min. quantity columns.
UPDATE vtl_listdesk SET `siz` = '60;300;120;80;100;125;80;180;150;60;60;60'
  WHERE id = 2 AND `siz` = '60;300;120;80;80;90;80;180;150;60;60;60';

-- The reports that read the kept figures and keys instead of summing the history.
UPDATE vtl_reportdesk SET `query` = 'select vtl_items.id, vtl_items.name, vtl_measures.name as measure_name, sum(vtl_sales_det.quantity) as quantity, round(sum(vtl_sales_det.quantity * (vtl_sales_det.price - vtl_sales_det.disc)), 2) as net, round(sum(vtl_sales_det.quantity * (vtl_sales_det.price - vtl_sales_det.disc + vtl_sales_det.vat)), 2) as gross
from vtl_sales_det
join vtl_sales_mast on vtl_sales_mast.num = vtl_sales_det.num and vtl_sales_mast.typ = vtl_sales_det.typ
join vtl_items on vtl_items.id = vtl_sales_det.id
join vtl_measures on vtl_measures.id = vtl_items.measure
where vtl_sales_mast.dat between \'userdate1\' and \'userdate2\' and vtl_sales_mast.typ <> 6
and (\'{cb_vtl_grp_it}\' = \'-1\' or vtl_items.grp in ({cb_vtl_grp_it}))
group by vtl_items.id
order by 2'
  WHERE id = 102 AND `query` = 'select vtl_items.id, vtl_items.name, vtl_measures.name as measure_name, sum(vtl_sales_det.quantity) as quantity, round(sum(vtl_sales_det.quantity * (vtl_sales_det.price - vtl_sales_det.disc)), 2) as net, round(sum(vtl_sales_det.quantity * (vtl_sales_det.price - vtl_sales_det.disc + vtl_sales_det.vat)), 2) as gross
from vtl_sales_det
join vtl_sales_mast on vtl_sales_mast.num = vtl_sales_det.num and vtl_sales_mast.typ = vtl_sales_det.typ
join vtl_items on vtl_items.id = vtl_sales_det.id
join vtl_measures on vtl_measures.id = vtl_items.measure
where vtl_sales_mast.dat between \'userdate1\' and \'userdate2\' and vtl_sales_mast.typ <> 6
and (\'{cb_vtl_grp_it}\' = \'-1\' or vtl_items.grp in ({cb_vtl_grp_it}))
group by vtl_items.id, vtl_items.name, vtl_measures.name
order by 2';
UPDATE vtl_reportdesk SET `query` = 'set session sort_buffer_size = greatest(@@session.sort_buffer_size, 33554432);select straight_join vtl_items.id, vtl_items.name, vtl_measures.name as measure_name, vtl_manuf.name as manuf_name, vtl_item_stock.quantity_rem as stock, vtl_items.min_quantity, round(vtl_item_stock.stock_value, 2) as stock_value
from vtl_items
join vtl_item_stock on vtl_item_stock.id = vtl_items.id and vtl_item_stock.batches > 0
join vtl_measures on vtl_measures.id = vtl_items.measure
join vtl_manuf on vtl_manuf.id = vtl_items.manuf
where vtl_items.isservice = 0 and ({db_vtl_manuf} = -1 or vtl_items.manuf = {db_vtl_manuf})
and instr(vtl_items.name, \'usertext1\') > 0
order by 2'
  WHERE id = 201 AND `query` = 'select vtl_items.id, vtl_items.name, vtl_measures.name as measure_name, vtl_manuf.name as manuf_name, sum(vtl_del_det.quantity_rem) as stock, vtl_items.min_quantity, round(sum(vtl_del_det.quantity_rem * vtl_del_det.price_dis), 2) as stock_value
from vtl_items
join vtl_del_det on vtl_del_det.id = vtl_items.id
join vtl_measures on vtl_measures.id = vtl_items.measure
join vtl_manuf on vtl_manuf.id = vtl_items.manuf
where vtl_items.isservice = 0 and ({db_vtl_manuf} = -1 or vtl_items.manuf = {db_vtl_manuf})
and instr(vtl_items.name, \'usertext1\') > 0
group by vtl_items.id, vtl_items.name, vtl_measures.name, vtl_manuf.name, vtl_items.min_quantity
order by 2';
UPDATE vtl_reportdesk SET `query` = 'select 0 as row_no, vtl_cp.id, vtl_cp.name, vtl_cp.tel, sum(vtl_cp_debt.open_documents) as documents, sum(vtl_cp_debt.open_total) as total, sum(vtl_cp_debt.open_paid) as paid, sum(vtl_cp_debt.open_total - vtl_cp_debt.open_paid) as unpaid
from vtl_cp_debt
join vtl_cp on vtl_cp.id = vtl_cp_debt.id_cp
where vtl_cp_debt.open_documents > 0 and vtl_cp_debt.typ <> 6
group by vtl_cp_debt.id_cp
order by 8 desc'
  WHERE id = 401 AND `query` = 'select 0 as row_no, vtl_cp.id, vtl_cp.name, vtl_cp.tel, count(*) as documents, sum(vtl_sales_mast.total) as total, sum(vtl_sales_mast.paid) as paid, sum(vtl_sales_mast.total - vtl_sales_mast.paid) as unpaid
from vtl_sales_mast
join vtl_cp on vtl_cp.id = vtl_sales_mast.id_cp
where vtl_sales_mast.typ <> 6 and vtl_sales_mast.total - vtl_sales_mast.paid <> 0
group by vtl_cp.id, vtl_cp.name, vtl_cp.tel
order by 8 desc';
UPDATE vtl_reportdesk SET `query` = 'select 0 as row_no, vtl_cp.id, vtl_cp.name, vtl_cp.tel, count(*) as documents, sum(vtl_del_mast.total) as total, sum(vtl_del_mast.paid) as paid, sum(vtl_del_mast.total - vtl_del_mast.paid) as unpaid
from vtl_del_mast
join vtl_cp on vtl_cp.id = vtl_del_mast.id_cp
where vtl_del_mast.is_open = 1 and vtl_del_mast.num > 0
group by vtl_del_mast.id_cp
order by 8 desc'
  WHERE id = 402 AND `query` = 'select 0 as row_no, vtl_cp.id, vtl_cp.name, vtl_cp.tel, count(*) as documents, sum(vtl_del_mast.total) as total, sum(vtl_del_mast.paid) as paid, sum(vtl_del_mast.total - vtl_del_mast.paid) as unpaid
from vtl_del_mast
join vtl_cp on vtl_cp.id = vtl_del_mast.id_cp
where vtl_del_mast.num > 0 and vtl_del_mast.total - vtl_del_mast.paid <> 0
group by vtl_cp.id, vtl_cp.name, vtl_cp.tel
order by 8 desc';
UPDATE vtl_reportdesk SET `query` = 'select vtl_exp.id, vtl_exp.name, count(*) as entries, sum(vtl_expenses.amount) as amount
from vtl_expenses
join vtl_exp on vtl_exp.id = vtl_expenses.id
where vtl_expenses.dat between \'userdate1\' and \'userdate2\'
and (\'{cb_vtl_exp}\' = \'-1\' or vtl_expenses.id in ({cb_vtl_exp}))
group by vtl_expenses.id
order by 2'
  WHERE id = 501 AND `query` = 'select vtl_exp.id, vtl_exp.name, count(*) as entries, sum(vtl_expenses.amount) as amount
from vtl_expenses
join vtl_exp on vtl_exp.id = vtl_expenses.id
where vtl_expenses.dat between \'userdate1\' and \'userdate2\'
and (\'{cb_vtl_exp}\' = \'-1\' or vtl_expenses.id in ({cb_vtl_exp}))
group by vtl_exp.id, vtl_exp.name
order by 2';

-- The analyses of the dashboard: analyzes creates this table at its start, so a database
-- whose analyzes never ran has none yet. Top 5 debtors sums the kept open amounts.
CREATE TABLE IF NOT EXISTS `vtl_per_analyzes` (
  `id` int(2) NOT NULL DEFAULT 0,
  `name_bg` varchar(255) NOT NULL DEFAULT '',
  `name_en` varchar(255) NOT NULL DEFAULT '',
  `query` mediumtext NOT NULL,
  `title_bg` varchar(255) NOT NULL DEFAULT '',
  `title_en` varchar(255) NOT NULL DEFAULT '',
  `mn` int(7) NOT NULL DEFAULT 0,
  `mx` int(7) NOT NULL DEFAULT 0,
  `step` int(7) NOT NULL DEFAULT 0,
  `active` tinyint(1) NOT NULL DEFAULT 0,
  `custom` int(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`id`) USING BTREE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

SET @vtl_top_debtors = 'SELECT @rn:=@rn+1 AS id, description, value
FROM (
SELECT
left(trim(vtl_cp.name),25) as description,
sum(vtl_cp_debt.open_total-vtl_cp_debt.open_paid) as value
from vtl_cp_debt join vtl_cp on vtl_cp.id=vtl_cp_debt.id_cp WHERE
vtl_cp_debt.documents>0
GROUP BY vtl_cp_debt.id_cp
ORDER BY 2 desc
LIMIT 5
) t1';
INSERT IGNORE INTO vtl_per_analyzes (id, name_bg, name_en, query, title_bg, title_en, mn, mx, step, active, custom)
VALUES (3, 'Топ 5 длъжника', 'Top 5 debtors', @vtl_top_debtors, 'Топ 5 длъжника', 'Top 5 debtors', 0, 0, 0, 1, 0);
-- The text analyzes of the first release wrote, its lines joined by CR LF.
UPDATE vtl_per_analyzes SET query = @vtl_top_debtors
 WHERE id = 3 AND custom = 0 AND query = CONCAT_WS('\r\n',
   'SELECT @rn:=@rn+1 AS id, description, value', 'FROM (', '', 'SELECT',
   'left(trim(vtl_cp.name),25) as description,', 'sum(vtl_sales_mast.total-vtl_sales_mast.paid) as value',
   'from vtl_sales_mast,vtl_cp WHERE', 'vtl_sales_mast.id_cp=vtl_cp.id', 'GROUP BY vtl_cp.id', 'ORDER BY 2 desc',
   'LIMIT 5', '', ') t1;  ');
