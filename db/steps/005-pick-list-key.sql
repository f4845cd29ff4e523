-- Version 5: a key gives the sales item pick list its order
--
-- What and why: the pick list reads its rows in the order of the kept list text and its id,
-- a page at a time; vtl_item_stock_pick gives that order (and the columns the list filters
-- on), so the first screen is read without sorting every item. The list names the key, so a
-- database without it would refuse the list.
--
-- It may run again: the key is added only when missing.
ALTER TABLE vtl_item_stock ADD KEY IF NOT EXISTS vtl_item_stock_pick (pick_name, id, batches, isservice);
