-- A protocol's total is the sum of its line prices; a document's paid is the sum of its
-- payments. Both follow every insert, update and delete of the rows they sum.

DELIMITER //

CREATE OR REPLACE TRIGGER vtl_protocol_det_after_insert AFTER INSERT ON vtl_protocol_det FOR EACH ROW
UPDATE vtl_protocol_mast SET total = total + ROUND(NEW.price, 2) WHERE num = NEW.num AND typ = NEW.typ//

CREATE OR REPLACE TRIGGER vtl_protocol_det_after_update AFTER UPDATE ON vtl_protocol_det FOR EACH ROW
BEGIN
  UPDATE vtl_protocol_mast SET total = total - ROUND(OLD.price, 2) WHERE num = OLD.num AND typ = OLD.typ;
  UPDATE vtl_protocol_mast SET total = total + ROUND(NEW.price, 2) WHERE num = NEW.num AND typ = NEW.typ;
END//

CREATE OR REPLACE TRIGGER vtl_protocol_det_after_delete AFTER DELETE ON vtl_protocol_det FOR EACH ROW
UPDATE vtl_protocol_mast SET total = total - ROUND(OLD.price, 2) WHERE num = OLD.num AND typ = OLD.typ//

CREATE OR REPLACE TRIGGER vtl_sales_cash_after_insert AFTER INSERT ON vtl_sales_cash FOR EACH ROW
UPDATE vtl_sales_mast SET paid = paid + NEW.amount WHERE num = NEW.num AND typ = NEW.typ//

CREATE OR REPLACE TRIGGER vtl_sales_cash_after_update AFTER UPDATE ON vtl_sales_cash FOR EACH ROW
BEGIN
  UPDATE vtl_sales_mast SET paid = paid - OLD.amount WHERE num = OLD.num AND typ = OLD.typ;
  UPDATE vtl_sales_mast SET paid = paid + NEW.amount WHERE num = NEW.num AND typ = NEW.typ;
END//

CREATE OR REPLACE TRIGGER vtl_sales_cash_after_delete AFTER DELETE ON vtl_sales_cash FOR EACH ROW
UPDATE vtl_sales_mast SET paid = paid - OLD.amount WHERE num = OLD.num AND typ = OLD.typ//

CREATE OR REPLACE TRIGGER vtl_del_cash_after_insert AFTER INSERT ON vtl_del_cash FOR EACH ROW
UPDATE vtl_del_mast SET paid = paid + NEW.amount WHERE num = NEW.num AND typ = NEW.typ//

CREATE OR REPLACE TRIGGER vtl_del_cash_after_update AFTER UPDATE ON vtl_del_cash FOR EACH ROW
BEGIN
  UPDATE vtl_del_mast SET paid = paid - OLD.amount WHERE num = OLD.num AND typ = OLD.typ;
  UPDATE vtl_del_mast SET paid = paid + NEW.amount WHERE num = NEW.num AND typ = NEW.typ;
END//

CREATE OR REPLACE TRIGGER vtl_del_cash_after_delete AFTER DELETE ON vtl_del_cash FOR EACH ROW
UPDATE vtl_del_mast SET paid = paid - OLD.amount WHERE num = OLD.num AND typ = OLD.typ//

DELIMITER ;
