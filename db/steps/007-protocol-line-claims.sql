-- Version 7: the protocol lines of an Add are claimed by a token
--
-- What and why: a protocol line's Add stores its row with the token of the window's action
-- (@line_claim, kept by the trigger of 043-line-claims.sql), as step 006 brought for the sales,
-- proforma and receipt lines: a window whose link was lost during the Add finds out by that token
-- whether the line was stored, and never stores it twice. Existing lines keep NULL (no claim).
--
-- It may run again: the column and key are added only when missing.
ALTER TABLE vtl_protocol_det
  ADD COLUMN IF NOT EXISTS line_claim CHAR(32) NULL AFTER price,
  ADD UNIQUE KEY IF NOT EXISTS vtl_protocol_det_line_claim (line_claim);
