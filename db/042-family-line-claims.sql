-- A window sets @line_claim to a token of its own before it adds a line. The first row the
-- Add writes keeps the token (the rows of further batches of the same Add do not), so after a
-- lost connection the window reads back whether its Add was stored instead of sending it again.
-- Installed for vtl_sales_det and, by substitution, for vtl_prof_det.

DELIMITER //

CREATE OR REPLACE TRIGGER vtl_sales_det_line_claim BEFORE INSERT ON vtl_sales_det FOR EACH ROW
BEGIN
  IF @line_claim IS NOT NULL AND NOT EXISTS (SELECT 1 FROM vtl_sales_det WHERE line_claim = @line_claim) THEN
    SET NEW.line_claim = @line_claim;
  END IF;
END//

DELIMITER ;
