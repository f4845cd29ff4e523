-- Keeps vtl_cp_debt (027-kept-figures.sql) with the sales headers. A header changes its
-- total with every line and its paid amount with every payment; the trigger adds the
-- difference to its counterparty's row. The row is locked after the header, as the last step
-- of every change, so the lock order of the routines holds.

DELIMITER //

-- Adds to the row of a counterparty and type the change of one header from the old total and
-- paid amount to the new ones, and p_documents to its count of headers. A header that is
-- made or gone counts as 0 and 0 on that side, which is not open.
CREATE OR REPLACE PROCEDURE vtl_cp_debt_add(IN p_cp INT, IN p_typ INT, IN p_documents INT,
                                            IN p_old_total DECIMAL(15,2), IN p_old_paid DECIMAL(15,2),
                                            IN p_new_total DECIMAL(15,2), IN p_new_paid DECIMAL(15,2))
MODIFIES SQL DATA
BEGIN
  DECLARE v_was_open BOOL DEFAULT p_old_total <> p_old_paid;
  DECLARE v_is_open BOOL DEFAULT p_new_total <> p_new_paid;
  DECLARE v_open INT DEFAULT v_is_open - v_was_open;
  DECLARE v_total DECIMAL(25,2) DEFAULT IF(v_is_open, p_new_total, 0) - IF(v_was_open, p_old_total, 0);
  DECLARE v_paid DECIMAL(25,2) DEFAULT IF(v_is_open, p_new_paid, 0) - IF(v_was_open, p_old_paid, 0);
  INSERT INTO vtl_cp_debt (id_cp, typ, documents, open_documents, open_total, open_paid)
  VALUES (p_cp, p_typ, p_documents, v_open, v_total, v_paid)
  ON DUPLICATE KEY UPDATE documents = documents + p_documents, open_documents = open_documents + v_open,
                          open_total = open_total + v_total, open_paid = open_paid + v_paid;
END//

CREATE OR REPLACE TRIGGER vtl_sales_mast_debt_after_insert AFTER INSERT ON vtl_sales_mast FOR EACH ROW
CALL vtl_cp_debt_add(NEW.id_cp, NEW.typ, 1, 0, 0, NEW.total, NEW.paid)//

CREATE OR REPLACE TRIGGER vtl_sales_mast_debt_after_update AFTER UPDATE ON vtl_sales_mast FOR EACH ROW
IF NEW.id_cp <> OLD.id_cp OR NEW.typ <> OLD.typ THEN
  CALL vtl_cp_debt_add(OLD.id_cp, OLD.typ, -1, OLD.total, OLD.paid, 0, 0);
  CALL vtl_cp_debt_add(NEW.id_cp, NEW.typ, 1, 0, 0, NEW.total, NEW.paid);
ELSEIF NEW.total <> OLD.total OR NEW.paid <> OLD.paid THEN
  CALL vtl_cp_debt_add(NEW.id_cp, NEW.typ, 0, OLD.total, OLD.paid, NEW.total, NEW.paid);
END IF//

CREATE OR REPLACE TRIGGER vtl_sales_mast_debt_after_delete AFTER DELETE ON vtl_sales_mast FOR EACH ROW
CALL vtl_cp_debt_add(OLD.id_cp, OLD.typ, -1, OLD.total, OLD.paid, 0, 0)//

DELIMITER ;
