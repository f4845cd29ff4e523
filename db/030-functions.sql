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
