-- Keys that keep the everyday statements on receipts, stock and the journal as fast with
-- ten years of history as with one.

-- An item's batches with what the orders worksheet sums and its newest purchase price,
-- read from the key alone.
ALTER TABLE vtl_del_det
  ADD KEY vtl_del_det_item_rem (id, typ, quantity_rem),
  ADD KEY vtl_del_det_item_price (id, pkey, price_dis);

ALTER TABLE vtl_del_mast
  ADD COLUMN is_open TINYINT AS (total <> paid) PERSISTENT,
  ADD KEY vtl_del_mast_open (is_open, id_cp, num, total, paid);
