-- The line claim of receipt and protocol lines, as 042-family-line-claims.sql keeps it for the
-- sales family: the row an Add writes keeps the window's @line_claim, so after a lost connection
-- the window reads back whether its Add was stored instead of sending it again.

DELIMITER //

CREATE OR REPLACE TRIGGER vtl_del_det_line_claim BEFORE INSERT ON vtl_del_det FOR EACH ROW
BEGIN
  IF @line_claim IS NOT NULL AND NOT EXISTS (SELECT 1 FROM vtl_del_det WHERE line_claim = @line_claim) THEN
    SET NEW.line_claim = @line_claim;
  END IF;
END//

CREATE OR REPLACE TRIGGER vtl_protocol_det_line_claim BEFORE INSERT ON vtl_protocol_det FOR EACH ROW
BEGIN
  IF @line_claim IS NOT NULL AND NOT EXISTS (SELECT 1 FROM vtl_protocol_det WHERE line_claim = @line_claim) THEN
    SET NEW.line_claim = @line_claim;
  END IF;
END//

DELIMITER ;
