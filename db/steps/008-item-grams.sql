-- Version 8: the pieces of the item names, by which the sales pick list finds a typed name
--
-- What and why: vtl_item_grams (027-kept-figures.sql) holds per item every three characters in
-- a row of its name and a blank after it. The sales pick list reads the items that hold the
-- rarest pieces of a typed name instead of testing the text of every item; the triggers on
-- vtl_items (047) keep the pieces from now on, and this step takes them from the names there.
--
-- It may run again: the table is made only when missing, and pieces already there are kept.
CREATE TABLE IF NOT EXISTS vtl_item_grams (
  gram CHAR(3) NOT NULL,
  id INT NOT NULL,
  PRIMARY KEY (gram, id),
  KEY vtl_item_grams_item (id),
  CONSTRAINT vtl_item_grams_item_fk FOREIGN KEY (id) REFERENCES vtl_items (id) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT IGNORE INTO vtl_item_grams (gram, id)
WITH RECURSIVE vtl_positions (seq) AS (SELECT 1 UNION ALL SELECT seq + 1 FROM vtl_positions WHERE seq < 255)
SELECT SUBSTRING(CONCAT(vtl_items.name, ' '), vtl_positions.seq, 3), vtl_items.id
  FROM vtl_items JOIN vtl_positions ON vtl_positions.seq < CHAR_LENGTH(vtl_items.name);
