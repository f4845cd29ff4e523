-- Sales lines take their quantity off the batch they name (key_del) when inserted, give it
-- back when deleted and move it when their quantity or batch changes, whoever writes them.
-- Proforma lines name a batch the same way but take nothing: a proforma is an offer, and
-- only the invoice made from it takes the goods. Each follows the trigger of 040 that
-- changes the header total, so the batch is changed after the header.

DELIMITER //

CREATE OR REPLACE TRIGGER vtl_sales_det_stock_after_insert AFTER INSERT ON vtl_sales_det FOR EACH ROW
FOLLOWS vtl_sales_det_after_insert
CALL vtl_stock_take(NEW.id, NEW.key_del, NEW.quantity)//

CREATE OR REPLACE TRIGGER vtl_sales_det_stock_after_update AFTER UPDATE ON vtl_sales_det FOR EACH ROW
FOLLOWS vtl_sales_det_after_update
IF NEW.key_del = OLD.key_del THEN
  CALL vtl_stock_take(NEW.id, NEW.key_del, NEW.quantity - OLD.quantity);
ELSE
  CALL vtl_stock_take(OLD.id, OLD.key_del, -OLD.quantity);
  CALL vtl_stock_take(NEW.id, NEW.key_del, NEW.quantity);
END IF//

CREATE OR REPLACE TRIGGER vtl_sales_det_stock_after_delete AFTER DELETE ON vtl_sales_det FOR EACH ROW
FOLLOWS vtl_sales_det_after_delete
CALL vtl_stock_take(OLD.id, OLD.key_del, -OLD.quantity)//

DELIMITER ;
