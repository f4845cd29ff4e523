-- Keys that keep the everyday statements on sales and proforma documents as fast with ten
-- years of history as with one (a family file: installed for vtl_sales_* and vtl_prof_*).
--
-- is_open marks a header that is not paid in full: the debtor lists read the open headers
-- through vtl_sales_mast_open and never the paid history. It is computed by the server
-- from total and paid, so every writer keeps it right without a trigger.
ALTER TABLE vtl_sales_mast
  ADD COLUMN is_open TINYINT AS (total <> paid) PERSISTENT,
  ADD KEY vtl_sales_mast_open (is_open, id_cp, typ, total, paid);

-- The quantities sold of an item, read from the key alone (the orders worksheet).
ALTER TABLE vtl_sales_det
  ADD KEY vtl_sales_det_item_sold (id, num, typ, quantity);
