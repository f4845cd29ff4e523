-- Keys that keep the everyday statements on sales and proforma documents as fast with ten
-- years of history as with one (a family file: installed for vtl_sales_* and vtl_prof_*).
--
-- is_open marks a header that is not paid in full, computed by the server from total and
-- paid, so every writer keeps it right without a trigger. The debtor lists read the open
-- documents from vtl_cp_debt (027-kept-figures.sql), so it has no key: a key holding the
-- total would be rewritten with every line of the document.
ALTER TABLE vtl_sales_mast
  ADD COLUMN is_open TINYINT AS (total <> paid) PERSISTENT;

-- The quantities sold of an item, read from the key alone (the orders worksheet).
ALTER TABLE vtl_sales_det
  ADD KEY vtl_sales_det_item_sold (id, num, typ, quantity);
