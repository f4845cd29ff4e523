-- Figures kept current by triggers so that a reader need not sum the whole history.
--
-- vtl_item_stock: per item the number of its receipt lines (batches), the sum of their
-- remaining quantities (the stock) and the sum of remaining quantity times discounted
-- purchase price (the stock value, unrounded). Kept by the triggers of
-- 047-stock-figure-triggers.sql on vtl_del_det, which every change of a batch's remainder
-- goes through (sales, corrections, receipts, grid edits); an item has its row from the
-- moment it is made (batches 0 until its first receipt line). It also keeps the item's name
-- and service flag (triggers on vtl_items), so that the sales pick list's text, "name / stock"
-- or "name / na", is a column of one table: a keystroke of its filter scans one narrow table
-- instead of joining every item.
CREATE TABLE vtl_item_stock (
  id INT NOT NULL,
  batches INT NOT NULL DEFAULT 0,
  quantity_rem DECIMAL(20,3) NOT NULL DEFAULT 0,
  stock_value DECIMAL(34,7) NOT NULL DEFAULT 0,
  item_name VARCHAR(255) NOT NULL DEFAULT '',
  isservice TINYINT NOT NULL DEFAULT 0,
  pick_name VARCHAR(300) AS (CONCAT(item_name, ' / ', IF(isservice = 1, 'na', quantity_rem))) PERSISTENT,
  PRIMARY KEY (id),
  -- The pick list in its order, read one screen at a time from the key alone.
  KEY vtl_item_stock_pick (pick_name, id, batches, isservice),
  CONSTRAINT vtl_item_stock_item_fk FOREIGN KEY (id) REFERENCES vtl_items (id) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- vtl_item_grams: per item every three characters in a row of its name and a blank after it
-- ("Item 4711 " gives "Ite", "tem", "em ", ... "11 "), one row for pieces the collation holds
-- equal. Kept by the triggers on vtl_items of 047-stock-figure-triggers.sql, which only a new
-- item or a new name moves. A text that lies within a name holds only pieces of the name, so
-- the sales pick list reads the items that hold the text's rarest pieces instead of testing
-- the text of every item.
CREATE TABLE vtl_item_grams (
  gram CHAR(3) NOT NULL,
  id INT NOT NULL,
  PRIMARY KEY (gram, id),
  KEY vtl_item_grams_item (id),
  CONSTRAINT vtl_item_grams_item_fk FOREIGN KEY (id) REFERENCES vtl_items (id) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- vtl_cp_debt: per counterparty and sales document type the number of its sales headers
-- (documents), of those not paid in full (open_documents: total <> paid) and the open ones'
-- summed total and paid. Kept by the triggers of 048-debt-figure-triggers.sql on
-- vtl_sales_mast, so that the debtor lists read one row per counterparty and type instead of
-- every invoice ever. A row stays, with zeros, when its documents are gone.
CREATE TABLE vtl_cp_debt (
  id_cp INT NOT NULL,
  typ INT NOT NULL,
  documents INT NOT NULL DEFAULT 0,
  open_documents INT NOT NULL DEFAULT 0,
  open_total DECIMAL(25,2) NOT NULL DEFAULT 0,
  open_paid DECIMAL(25,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (id_cp, typ),
  CONSTRAINT vtl_cp_debt_cp_fk FOREIGN KEY (id_cp) REFERENCES vtl_cp (id) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
