-- A window sets @line_claim to a token of its own before it adds a line. The first row the
-- Add writes keeps the token (the rows of further batches of the same Add do not), so after a
-- lost connection the window reads back whether its Add was stored instead of sending it again.
-- The receipt lines, as 042-family-line-claims.sql does for the sales family.

DELIMITER //

CREATE OR REPLACE TRIGGER vtl_del_det_line_claim BEFORE INSERT ON vtl_del_det FOR EACH ROW
BEGIN
  IF @line_claim IS NOT NULL AND NOT EXISTS (SELECT 1 FROM vtl_del_det WHERE line_claim = @line_claim) THEN
    SET NEW.line_claim = @line_claim;
  END IF;
END//

DELIMITER ;
