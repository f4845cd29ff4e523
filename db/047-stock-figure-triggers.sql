-- Keeps vtl_item_stock (027-kept-figures.sql) with the receipt lines. These triggers run
-- after the receipt's own triggers and after every remainder change of a sale, as the last
-- step of the change: the item's figure row is locked after its batches, so the lock order of
-- the routines holds. A row that is missing is made by the first batch of its item. The
-- triggers on vtl_items give the row the item's name and service flag when it is made and
-- when they change, and keep the pieces of the name in vtl_item_grams.

DELIMITER //

CREATE OR REPLACE PROCEDURE vtl_item_stock_add(IN p_item INT, IN p_batches INT, IN p_quantity DECIMAL(20,3),
                                               IN p_value DECIMAL(34,7))
MODIFIES SQL DATA
INSERT INTO vtl_item_stock (id, batches, quantity_rem, stock_value)
VALUES (p_item, p_batches, p_quantity, p_value)
ON DUPLICATE KEY UPDATE batches = batches + p_batches, quantity_rem = quantity_rem + p_quantity,
                        stock_value = stock_value + p_value//

-- The pieces of a name followed by a blank, three characters each (027-kept-figures.sql).
CREATE OR REPLACE PROCEDURE vtl_item_grams_set(IN p_item INT,
                                               IN p_name VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci)
MODIFIES SQL DATA
BEGIN
  DELETE FROM vtl_item_grams WHERE id = p_item;
  INSERT IGNORE INTO vtl_item_grams (gram, id)
  WITH RECURSIVE vtl_positions (seq) AS
    (SELECT 1 UNION ALL SELECT seq + 1 FROM vtl_positions WHERE seq + 1 < CHAR_LENGTH(p_name))
  SELECT SUBSTRING(CONCAT(p_name, ' '), seq, 3), p_item FROM vtl_positions WHERE seq < CHAR_LENGTH(p_name);
END//

CREATE OR REPLACE TRIGGER vtl_items_stock_after_insert AFTER INSERT ON vtl_items FOR EACH ROW
BEGIN
  INSERT INTO vtl_item_stock (id, item_name, isservice) VALUES (NEW.id, NEW.name, NEW.isservice)
  ON DUPLICATE KEY UPDATE item_name = NEW.name, isservice = NEW.isservice;
  CALL vtl_item_grams_set(NEW.id, NEW.name);
END//

CREATE OR REPLACE TRIGGER vtl_items_stock_after_update AFTER UPDATE ON vtl_items FOR EACH ROW
IF NOT (NEW.name <=> OLD.name AND NEW.isservice <=> OLD.isservice) THEN
  UPDATE vtl_item_stock SET item_name = NEW.name, isservice = NEW.isservice WHERE id = NEW.id;
  -- From the name vtl_item_stock now holds, whatever of it changed.
  CALL vtl_item_grams_set(NEW.id, NEW.name);
END IF//

CREATE OR REPLACE TRIGGER vtl_del_det_stock_after_insert AFTER INSERT ON vtl_del_det FOR EACH ROW
CALL vtl_item_stock_add(NEW.id, 1, NEW.quantity_rem, NEW.quantity_rem * NEW.price_dis)//

CREATE OR REPLACE TRIGGER vtl_del_det_stock_after_update AFTER UPDATE ON vtl_del_det FOR EACH ROW
IF NEW.id <> OLD.id THEN
  CALL vtl_item_stock_add(OLD.id, -1, -OLD.quantity_rem, -(OLD.quantity_rem * OLD.price_dis));
  CALL vtl_item_stock_add(NEW.id, 1, NEW.quantity_rem, NEW.quantity_rem * NEW.price_dis);
ELSEIF NEW.quantity_rem <> OLD.quantity_rem OR NEW.price_dis <> OLD.price_dis THEN
  CALL vtl_item_stock_add(NEW.id, 0, NEW.quantity_rem - OLD.quantity_rem,
                          NEW.quantity_rem * NEW.price_dis - OLD.quantity_rem * OLD.price_dis);
END IF//

CREATE OR REPLACE TRIGGER vtl_del_det_stock_after_delete AFTER DELETE ON vtl_del_det FOR EACH ROW
CALL vtl_item_stock_add(OLD.id, -1, -OLD.quantity_rem, -(OLD.quantity_rem * OLD.price_dis))//

DELIMITER ;
