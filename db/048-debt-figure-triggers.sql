-- Keeps vtl_cp_debt (027-kept-figures.sql) with the sales headers. A header changes its
-- total with every line and its paid amount with every payment; the trigger adds the
-- difference to its counterparty's row. The row is locked after the header, as the last step
-- of every change, so the lock order of the routines holds.

DELIMITER //

CREATE OR REPLACE PROCEDURE vtl_cp_debt_add(IN p_cp INT, IN p_typ INT, IN p_documents INT, IN p_open INT,
                                            IN p_total DECIMAL(25,2), IN p_paid DECIMAL(25,2))
MODIFIES SQL DATA
INSERT INTO vtl_cp_debt (id_cp, typ, documents, open_documents, open_total, open_paid)
VALUES (p_cp, p_typ, p_documents, p_open, p_total, p_paid)
ON DUPLICATE KEY UPDATE documents = documents + p_documents, open_documents = open_documents + p_open,
                        open_total = open_total + p_total, open_paid = open_paid + p_paid//

CREATE OR REPLACE TRIGGER vtl_sales_mast_debt_after_insert AFTER INSERT ON vtl_sales_mast FOR EACH ROW
CALL vtl_cp_debt_add(NEW.id_cp, NEW.typ, 1, NEW.total <> NEW.paid, IF(NEW.total <> NEW.paid, NEW.total, 0),
                     IF(NEW.total <> NEW.paid, NEW.paid, 0))//

CREATE OR REPLACE TRIGGER vtl_sales_mast_debt_after_update AFTER UPDATE ON vtl_sales_mast FOR EACH ROW
IF NEW.id_cp <> OLD.id_cp OR NEW.typ <> OLD.typ THEN
  CALL vtl_cp_debt_add(OLD.id_cp, OLD.typ, -1, -(OLD.total <> OLD.paid), -IF(OLD.total <> OLD.paid, OLD.total, 0),
                       -IF(OLD.total <> OLD.paid, OLD.paid, 0));
  CALL vtl_cp_debt_add(NEW.id_cp, NEW.typ, 1, NEW.total <> NEW.paid, IF(NEW.total <> NEW.paid, NEW.total, 0),
                       IF(NEW.total <> NEW.paid, NEW.paid, 0));
ELSEIF NEW.total <> OLD.total OR NEW.paid <> OLD.paid THEN
  CALL vtl_cp_debt_add(NEW.id_cp, NEW.typ, 0, (NEW.total <> NEW.paid) - (OLD.total <> OLD.paid),
                       IF(NEW.total <> NEW.paid, NEW.total, 0) - IF(OLD.total <> OLD.paid, OLD.total, 0),
                       IF(NEW.total <> NEW.paid, NEW.paid, 0) - IF(OLD.total <> OLD.paid, OLD.paid, 0));
END IF//

CREATE OR REPLACE TRIGGER vtl_sales_mast_debt_after_delete AFTER DELETE ON vtl_sales_mast FOR EACH ROW
CALL vtl_cp_debt_add(OLD.id_cp, OLD.typ, -1, -(OLD.total <> OLD.paid), -IF(OLD.total <> OLD.paid, OLD.total, 0),
                     -IF(OLD.total <> OLD.paid, OLD.paid, 0))//

DELIMITER ;
