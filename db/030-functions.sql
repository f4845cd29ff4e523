-- Helpers shared by the document routines and the line triggers.

DELIMITER //

-- Value of a line including VAT, rounded to cents the way receipt totals are.
CREATE OR REPLACE FUNCTION vtl_line_value(p_quantity DECIMAL(12,3), p_price DECIMAL(16,4),
                                          p_disc_per DECIMAL(15,3), p_vat_per DECIMAL(5,2))
RETURNS DECIMAL(15,2) DETERMINISTIC NO SQL
RETURN ROUND(p_quantity * (p_price - p_price * p_disc_per / 100) * (1 + p_vat_per / 100), 2)//

-- Discount and VAT amounts per unit of a sales or proforma line.
CREATE OR REPLACE PROCEDURE vtl_line_amounts(IN p_price DECIMAL(16,4), IN p_disc_per DECIMAL(15,3),
                                              IN p_vat_per DECIMAL(5,2),
                                              OUT p_disc DECIMAL(18,6), OUT p_vat DECIMAL(18,6))
DETERMINISTIC NO SQL
SET p_disc = p_price * p_disc_per / 100,
    p_vat = (p_price - p_price * p_disc_per / 100) * p_vat_per / 100//

-- Whether the item may be sold beyond its stock: "sell_more_than_available" "0" (or no such
-- row) allows it for services only, any other value for every item.
CREATE OR REPLACE FUNCTION vtl_oversell_allowed(p_item INT)
RETURNS TINYINT READS SQL DATA
RETURN IFNULL((SELECT param <> '0' FROM vtl_options WHERE name = 'sell_more_than_available'), FALSE)
    OR IFNULL((SELECT isservice FROM vtl_items WHERE id = p_item), 0) = 1//

-- A VAT rate must reach the line as it was given: the rate columns hold two decimals, so a
-- rate with more is refused rather than rounded.
CREATE OR REPLACE PROCEDURE vtl_check_vat_rate(IN p_vat_per DECIMAL(20,10))
NO SQL
BEGIN
  DECLARE v_message VARCHAR(200);
  IF p_vat_per <> ROUND(p_vat_per, 2) THEN
    SET v_message = CONCAT('VAT rate ', TRIM(TRAILING '0' FROM p_vat_per), ' has more than two decimals.');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_message;
  END IF;
END//

CREATE OR REPLACE PROCEDURE vtl_check_item(IN p_item INT)
READS SQL DATA
BEGIN
  DECLARE v_rows INT;
  DECLARE v_message VARCHAR(200);
  SELECT COUNT(*) INTO v_rows FROM vtl_items WHERE id = p_item;
  IF v_rows = 0 THEN
    SET v_message = CONCAT('Item ', IFNULL(p_item, 'NULL'), ' does not exist.');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_message;
  END IF;
END//

-- A correction names the line it corrects by key (p_line_key; p_line_num its document's number,
-- NULL when there is no such line): the line must exist and belong to the corrected document,
-- which carries the number p_doc_num and a type the correction corrects (p_corrects, see
-- vtl_corrects). p_line and p_document name them in the message ('Receipt line', 'receipt').
CREATE OR REPLACE PROCEDURE vtl_check_corrected_line(IN p_line VARCHAR(20), IN p_document VARCHAR(20),
                                                     IN p_line_key BIGINT, IN p_line_num BIGINT, IN p_corrects BOOL,
                                                     IN p_doc_num BIGINT)
NO SQL
BEGIN
  DECLARE v_message VARCHAR(200);
  IF p_line_num IS NULL THEN
    SET v_message = CONCAT(p_line, ' ', IFNULL(p_line_key, 'NULL'), ' does not exist.');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_message;
  ELSEIF NOT (p_line_num <=> p_doc_num) OR NOT p_corrects THEN
    SET v_message = CONCAT(p_line, ' ', p_line_key, ' is not a line of ', p_document, ' ', IFNULL(p_doc_num, 'NULL'), '.');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_message;
  END IF;
END//

-- Takes p_quantity (negative: gives it back) off the remaining stock of a batch. A batch may
-- not fall below zero by taking when the item may not be sold beyond its stock.
CREATE OR REPLACE PROCEDURE vtl_stock_take(IN p_item INT, IN p_batch BIGINT, IN p_quantity DECIMAL(12,3))
MODIFIES SQL DATA
BEGIN
  DECLARE v_left DECIMAL(12,3);
  DECLARE v_allowed BOOL;
  DECLARE v_message VARCHAR(200);
  IF p_batch > 0 AND p_quantity <> 0 THEN
    UPDATE vtl_del_det SET quantity_rem = quantity_rem - p_quantity WHERE pkey = p_batch;
    SELECT MIN(quantity_rem) INTO v_left FROM vtl_del_det WHERE pkey = p_batch;
    IF p_quantity > 0 AND v_left < 0 THEN
      SELECT vtl_oversell_allowed(p_item) INTO v_allowed;
      IF NOT v_allowed THEN
        SET v_message = CONCAT('Not enough stock of item ', p_item, ' for this quantity.');
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_message;
      END IF;
    END IF;
  END IF;
END//

-- The numbering series of a document type of the family whose header table is p_mast.
CREATE OR REPLACE FUNCTION vtl_series_of(p_mast VARCHAR(32), p_typ INT)
RETURNS INT READS SQL DATA
RETURN CASE p_mast
         WHEN 'vtl_del_mast' THEN (SELECT series FROM vtl_type_del WHERE id = p_typ)
         WHEN 'vtl_protocol_mast' THEN (SELECT series FROM vtl_type_protocol WHERE id = p_typ)
         ELSE (SELECT series FROM vtl_type_sales WHERE id = p_typ)
       END//

-- Whether a correction of type p_fix_typ corrects documents of type p_typ (family of header
-- table p_mast): the types of the correction's series other than its own, so an invoice
-- correction corrects invoices, never a sales receipt that carries the same number.
CREATE OR REPLACE FUNCTION vtl_corrects(p_mast VARCHAR(32), p_fix_typ INT, p_typ INT)
RETURNS BOOL READS SQL DATA
RETURN IFNULL(p_typ <> p_fix_typ AND vtl_series_of(p_mast, p_typ) = vtl_series_of(p_mast, p_fix_typ), FALSE)//

-- Keeps vtl_numbers with the headers of p_mast: a header that goes gives up its number
-- (p_old_num NULL: none went), a header that comes takes its own (p_new_num NULL: none came).
-- A number already taken in the series fails on the key of vtl_numbers.
CREATE OR REPLACE PROCEDURE vtl_number_change(IN p_mast VARCHAR(32), IN p_old_num BIGINT, IN p_old_typ INT,
                                              IN p_new_num BIGINT, IN p_new_typ INT)
MODIFIES SQL DATA
BEGIN
  DECLARE v_series INT;
  IF p_old_num IS NOT NULL THEN
    SELECT vtl_series_of(p_mast, p_old_typ) INTO v_series;
    DELETE FROM vtl_numbers WHERE mast = p_mast AND series = v_series AND num = p_old_num AND typ = p_old_typ;
  END IF;
  IF p_new_num IS NOT NULL THEN
    SELECT vtl_series_of(p_mast, p_new_typ) INTO v_series;
    INSERT INTO vtl_numbers (mast, series, num, typ) VALUES (p_mast, v_series, p_new_num, p_new_typ);
  END IF;
END//

CREATE OR REPLACE FUNCTION vtl_num_taken(p_mast VARCHAR(32), p_series INT, p_num BIGINT)
RETURNS BOOL READS SQL DATA
RETURN EXISTS (SELECT 1 FROM vtl_numbers WHERE mast = p_mast AND series = p_series AND num = p_num)//

-- One more than the highest number of the series, 1 for an empty series.
CREATE OR REPLACE FUNCTION vtl_next_num(p_mast VARCHAR(32), p_series INT)
RETURNS BIGINT READS SQL DATA
RETURN 1 + IFNULL((SELECT MAX(num) FROM vtl_numbers WHERE mast = p_mast AND series = p_series), 0)//

-- A routine that stores data runs in a transaction of its own (READ COMMITTED, so that every
-- read after a lock sees the latest committed rows), or, when its caller has one open, behind
-- a savepoint, so that a failure never leaves part of its work behind.
-- The routines read with SELECT ... INTO only: a read in SET or in an IF condition takes shared
-- row locks until commit, which deadlock with the next locking read of the same rows.
CREATE OR REPLACE PROCEDURE vtl_tx_begin(OUT p_own BOOL)
MODIFIES SQL DATA
BEGIN
  SET p_own = @@in_transaction = 0;
  IF p_own THEN
    SET TRANSACTION ISOLATION LEVEL READ COMMITTED;
    START TRANSACTION;
  ELSE
    SAVEPOINT vtl_routine;
  END IF;
END//

-- Undoes the failed attempt; p_retry tells whether to run it again: a deadlock (also a
-- cluster's certification conflict) in an own transaction is retried up to five times.
CREATE OR REPLACE PROCEDURE vtl_tx_failed(IN p_own BOOL, IN p_errno INT, IN p_try INT, OUT p_retry BOOL)
MODIFIES SQL DATA
BEGIN
  IF p_own THEN
    ROLLBACK;
  ELSEIF p_errno <> 1213 THEN
    ROLLBACK TO SAVEPOINT vtl_routine;
  END IF;
  SET p_retry = p_own AND p_errno = 1213 AND p_try < 5;
  IF p_retry THEN
    DO SLEEP(RAND() * 0.02 * p_try);
  END IF;
END//

DELIMITER ;
