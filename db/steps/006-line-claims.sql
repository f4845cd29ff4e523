-- Version 6: the lines of an Add are claimed by a token
--
-- What and why: an Add stores its first row with the token of the window's action
-- (@line_claim, kept by the triggers of 042-family-line-claims.sql and 043-line-claims.sql),
-- so that a window whose link was lost during the Add finds out by that token whether the line
-- was stored, and never stores it twice. Existing lines keep NULL (no claim).
--
-- It may run again: the columns and keys are added only when missing.
ALTER TABLE vtl_sales_det
  ADD COLUMN IF NOT EXISTS line_claim CHAR(32) NULL AFTER num_c,
  ADD UNIQUE KEY IF NOT EXISTS vtl_sales_det_line_claim (line_claim);
ALTER TABLE vtl_prof_det
  ADD COLUMN IF NOT EXISTS line_claim CHAR(32) NULL AFTER num_c,
  ADD UNIQUE KEY IF NOT EXISTS vtl_prof_det_line_claim (line_claim);
ALTER TABLE vtl_del_det
  ADD COLUMN IF NOT EXISTS line_claim CHAR(32) NULL AFTER in_stock,
  ADD UNIQUE KEY IF NOT EXISTS vtl_del_det_line_claim (line_claim);
