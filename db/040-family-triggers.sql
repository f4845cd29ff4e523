-- Sales lines keep their discount and VAT amounts and the header total, whoever writes them
-- (the routines or the grid's update and delete); headers keep their number in vtl_numbers.
-- Installed for vtl_sales_det and, by substitution, for vtl_prof_det. Only sales lines move
-- stock: their stock triggers follow these (041-stock-triggers.sql), so the header is
-- changed before the batch, the order in which the routines lock them.

DELIMITER //

CREATE OR REPLACE TRIGGER vtl_sales_det_before_insert BEFORE INSERT ON vtl_sales_det FOR EACH ROW
BEGIN
  SET NEW.name = IFNULL(NEW.name, '');
  CALL vtl_line_amounts(NEW.price, NEW.disc_per, NEW.vat_per, NEW.disc, NEW.vat);
END//

CREATE OR REPLACE TRIGGER vtl_sales_det_after_insert AFTER INSERT ON vtl_sales_det FOR EACH ROW
UPDATE vtl_sales_mast
   SET total = total + vtl_line_value(NEW.quantity, NEW.price, NEW.disc_per, NEW.vat_per)
 WHERE num = NEW.num AND typ = NEW.typ//

-- A line's quantity stays above 0 and never below what its corrections gave back: below it,
-- the corrections would return goods and money the line no longer holds. A correction line
-- (num_c names the line it corrects) keeps its negative quantity, set by the correction routine.
CREATE OR REPLACE TRIGGER vtl_sales_det_before_update BEFORE UPDATE ON vtl_sales_det FOR EACH ROW
BEGIN
  DECLARE v_returned DECIMAL(12,3);
  DECLARE v_message VARCHAR(200);
  SET NEW.name = IFNULL(NEW.name, '');
  CALL vtl_line_amounts(NEW.price, NEW.disc_per, NEW.vat_per, NEW.disc, NEW.vat);
  IF OLD.num_c = 0 AND NOT (NEW.quantity <=> OLD.quantity) THEN
    IF NOT (NEW.quantity > 0) THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'The quantity of a line must be above 0.';
    END IF;
    -- A correction routine locks the line before it reads or adds a correction of it, so the
    -- update, which holds the line, reads every correction committed before it.
    SELECT -IFNULL(SUM(quantity), 0) INTO v_returned FROM vtl_sales_det FORCE INDEX (vtl_sales_det_corrected)
     WHERE num_c = OLD.pkey;
    IF NEW.quantity < v_returned THEN
      SET v_message = CONCAT('The line of item ', OLD.id, ' cannot go below ', v_returned,
                             ': its corrections returned that much.');
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_message;
    END IF;
  END IF;
END//

CREATE OR REPLACE TRIGGER vtl_sales_det_after_update AFTER UPDATE ON vtl_sales_det FOR EACH ROW
BEGIN
  DECLARE v_old DECIMAL(15,2) DEFAULT vtl_line_value(OLD.quantity, OLD.price, OLD.disc_per, OLD.vat_per);
  DECLARE v_new DECIMAL(15,2) DEFAULT vtl_line_value(NEW.quantity, NEW.price, NEW.disc_per, NEW.vat_per);
  IF NEW.num = OLD.num AND NEW.typ = OLD.typ THEN
    IF v_new <> v_old THEN
      UPDATE vtl_sales_mast SET total = total + v_new - v_old WHERE num = NEW.num AND typ = NEW.typ;
    END IF;
  ELSE
    UPDATE vtl_sales_mast SET total = total - v_old WHERE num = OLD.num AND typ = OLD.typ;
    UPDATE vtl_sales_mast SET total = total + v_new WHERE num = NEW.num AND typ = NEW.typ;
  END IF;
END//

-- A line that a correction names stays: the correction would name nothing, and its return
-- would go against a line that is gone.
CREATE OR REPLACE TRIGGER vtl_sales_det_before_delete BEFORE DELETE ON vtl_sales_det FOR EACH ROW
BEGIN
  DECLARE v_corrections INT;
  DECLARE v_message VARCHAR(200);
  SELECT COUNT(*) INTO v_corrections FROM vtl_sales_det FORCE INDEX (vtl_sales_det_corrected) WHERE num_c = OLD.pkey;
  IF v_corrections > 0 THEN
    SET v_message = CONCAT('The line of item ', OLD.id, ' cannot be deleted: a correction names it.');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_message;
  END IF;
END//

CREATE OR REPLACE TRIGGER vtl_sales_det_after_delete AFTER DELETE ON vtl_sales_det FOR EACH ROW
UPDATE vtl_sales_mast
   SET total = total - vtl_line_value(OLD.quantity, OLD.price, OLD.disc_per, OLD.vat_per)
 WHERE num = OLD.num AND typ = OLD.typ//

CREATE OR REPLACE TRIGGER vtl_sales_mast_after_insert AFTER INSERT ON vtl_sales_mast FOR EACH ROW
CALL vtl_number_change('vtl_sales_mast', NULL, NULL, NEW.num, NEW.typ)//

CREATE OR REPLACE TRIGGER vtl_sales_mast_after_update AFTER UPDATE ON vtl_sales_mast FOR EACH ROW
IF NEW.num <> OLD.num OR NEW.typ <> OLD.typ THEN
  CALL vtl_number_change('vtl_sales_mast', OLD.num, OLD.typ, NEW.num, NEW.typ);
END IF//

CREATE OR REPLACE TRIGGER vtl_sales_mast_after_delete AFTER DELETE ON vtl_sales_mast FOR EACH ROW
CALL vtl_number_change('vtl_sales_mast', OLD.num, OLD.typ, NULL, NULL)//

DELIMITER ;
