-- vtl_sales stores a sales line, vtl_salesfix the correction of one; installed once more for
-- the proforma tables as vtl_prof and vtl_prof_cor.
--
-- Locks, always in this order: the header (or, to create one, the type rows of its series,
-- which every creator of a header in that series locks first), then the open batches of the
-- item, all in one scan (so two sales of one item cannot lock them in opposite orders), then
-- the triggers change the header total and the batch stock.

DELIMITER //

-- Locks the type rows of the series of document type p_typ: whoever creates a header in a
-- series holds them until commit, so two documents never get one number.
CREATE OR REPLACE PROCEDURE vtl_sales_lock_series(IN p_typ INT, OUT p_series INT)
MODIFIES SQL DATA
BEGIN
  DECLARE v_rows INT;
  SELECT MAX(series) INTO p_series FROM vtl_type_sales WHERE id = p_typ;
  SELECT COUNT(*) INTO v_rows FROM vtl_type_sales WHERE series = p_series FOR UPDATE;
  IF v_rows = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Unknown document type.';
  END IF;
END//

CREATE OR REPLACE FUNCTION vtl_sales_num_taken(p_series INT, p_num BIGINT)
RETURNS BOOL READS SQL DATA
RETURN vtl_num_taken('vtl_sales_mast', p_series, p_num)//

-- One more than the highest number of the series, 1 for an empty series.
CREATE OR REPLACE FUNCTION vtl_sales_next_num(p_series INT)
RETURNS BIGINT READS SQL DATA
RETURN vtl_next_num('vtl_sales_mast', p_series)//

-- The document a line goes to, locked. With a claim (the token a window made when it started
-- a new document) it is the header that holds the claim; without one the header of the number
-- and type when it belongs to the counterparty. p_found says whether there is one, p_doc its number.
CREATE OR REPLACE PROCEDURE vtl_sales_find_header(IN p_claim CHAR(32), IN p_num BIGINT, IN p_typ INT, IN p_cp INT,
                                                  OUT p_found BOOL, OUT p_doc BIGINT)
MODIFIES SQL DATA
BEGIN
  DECLARE v_rows, v_cp INT;
  IF p_claim IS NULL THEN
    SELECT COUNT(*), MAX(id_cp), MAX(num) INTO v_rows, v_cp, p_doc FROM vtl_sales_mast
     WHERE num = p_num AND typ = p_typ FOR UPDATE;
    SET p_found = v_rows = 1 AND v_cp = IFNULL(p_cp, 0);
  ELSE
    SELECT COUNT(*), MAX(num) INTO v_rows, p_doc FROM vtl_sales_mast
     WHERE claim = p_claim AND typ = p_typ FOR UPDATE;
    SET p_found = v_rows = 1;
  END IF;
END//

-- Quantity, price and discount take the precision of their columns; the VAT rate keeps its
-- decimals (vtl_check_vat_rate refuses more than the column holds). A window starting a new
-- document sets @doc_claim: the line then goes to the header holding that claim, or to a new
-- header that gets it, never to another clerk's document of the proposed number. @placed is
-- the quantity this call stored (the rest the stock did not cover).
CREATE OR REPLACE PROCEDURE vtl_sales(IN p_item INT, IN p_quantity DECIMAL(12,3), IN p_price DECIMAL(16,4),
                                      IN p_disc_per DECIMAL(15,3), IN p_vat_per DECIMAL(20,10), IN p_typ INT,
                                      IN p_cp INT, IN p_num BIGINT, OUT p_result BIGINT)
MODIFIES SQL DATA
BEGIN
  DECLARE v_own, v_retry BOOL DEFAULT FALSE;
  DECLARE v_try, v_errno INT DEFAULT 0;
  REPEAT
    BEGIN
      DECLARE v_num BIGINT DEFAULT p_num;
      DECLARE v_found_num BIGINT;
      DECLARE v_claim CHAR(32) DEFAULT @doc_claim;
      DECLARE v_series INT;
      DECLARE v_header, v_placed, v_beyond, v_taken BOOL DEFAULT FALSE;
      DECLARE v_left DECIMAL(12,3) DEFAULT p_quantity;
      DECLARE v_place, v_rem DECIMAL(12,3);
      DECLARE v_batch BIGINT;
      DECLARE v_exhausted BOOL DEFAULT FALSE;
      -- Locks every open batch of the item in one scan of the index, oldest first to be used.
      DECLARE batches CURSOR FOR
        SELECT pkey, quantity_rem FROM vtl_del_det FORCE INDEX (vtl_del_det_open)
         WHERE id = p_item AND in_stock = 1 ORDER BY pkey FOR UPDATE;
      DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_exhausted = TRUE;
      DECLARE EXIT HANDLER FOR SQLEXCEPTION
      BEGIN
        GET DIAGNOSTICS CONDITION 1 v_errno = MYSQL_ERRNO;
        CALL vtl_tx_failed(v_own, v_errno, v_try, v_retry);
        IF NOT v_retry THEN
          RESIGNAL;
        END IF;
      END;
      SET v_try = v_try + 1, v_retry = FALSE;
      CALL vtl_tx_begin(v_own);
      CALL vtl_check_item(p_item);
      CALL vtl_check_vat_rate(p_vat_per);

      CALL vtl_sales_find_header(v_claim, p_num, p_typ, p_cp, v_header, v_found_num);
      IF NOT v_header THEN
        CALL vtl_sales_lock_series(p_typ, v_series);
        -- Whoever held the series before may have just created this very document.
        CALL vtl_sales_find_header(v_claim, p_num, p_typ, p_cp, v_header, v_found_num);
        SELECT vtl_sales_num_taken(v_series, p_num) INTO v_taken;
        IF NOT v_header AND (IFNULL(p_num, 0) < 1 OR v_taken) THEN
          SELECT vtl_sales_next_num(v_series) INTO v_num;
        END IF;
      END IF;
      IF v_header THEN
        SET v_num = v_found_num;
      END IF;

      SELECT vtl_oversell_allowed(p_item) INTO v_beyond;
      OPEN batches;
      place: WHILE v_left > 0 DO
        FETCH batches INTO v_batch, v_rem;
        IF NOT v_exhausted THEN
          SET v_place = LEAST(v_rem, v_left);
        ELSEIF v_beyond THEN
          -- Beyond the stock, all that is left goes against the oldest batch (-1: none).
          SET v_batch = -1, v_place = v_left;
          SELECT pkey INTO v_batch FROM vtl_del_det FORCE INDEX (vtl_del_det_item)
           WHERE id = p_item ORDER BY pkey LIMIT 1 FOR UPDATE;
        ELSE
          LEAVE place;
        END IF;
        IF NOT v_header THEN
          INSERT INTO vtl_sales_mast (num, typ, id_cp, dat, dat_cash, type_pay, usr, claim)
          VALUES (v_num, p_typ, IFNULL(p_cp, 0), CURDATE(), CURDATE(), 0, IFNULL(@user, 0), v_claim);
          SET v_header = TRUE;
        END IF;
        INSERT INTO vtl_sales_det (num, typ, id, quantity, price, disc_per, vat_per, key_del)
        VALUES (v_num, p_typ, p_item, v_place, IFNULL(p_price, 0), IFNULL(p_disc_per, 0), IFNULL(p_vat_per, 0), v_batch);
        SET v_left = v_left - v_place, v_placed = TRUE;
      END WHILE;
      CLOSE batches;

      IF v_own THEN
        COMMIT;
      END IF;
      SET p_result = IF(v_header, v_num, p_num), @placed = IFNULL(p_quantity - v_left, 0);
    END;
  UNTIL NOT v_retry END REPEAT;
END//

-- The correction of one line: 0 removes it, otherwise it becomes minus the quantity asked,
-- cut to what is still open on the corrected line. The line must be one of the corrected
-- document: its number, and a type of the correction's series other than the correction's.
-- With @doc_claim set the correction is the header holding that claim, or a new one that gets it.
CREATE OR REPLACE PROCEDURE vtl_salesfix(IN p_cor_key BIGINT, IN p_line_key BIGINT, IN p_doc_num BIGINT,
                                         IN p_quantity DECIMAL(12,3), IN p_typ INT, IN p_num BIGINT,
                                         IN p_cp INT, OUT p_result BIGINT)
MODIFIES SQL DATA
BEGIN
  DECLARE v_own, v_retry BOOL DEFAULT FALSE;
  DECLARE v_try, v_errno INT DEFAULT 0;
  REPEAT
    BEGIN
      DECLARE v_num BIGINT DEFAULT p_num;
      DECLARE v_claim CHAR(32) DEFAULT @doc_claim;
      DECLARE v_series, v_rows, v_item, v_line_typ INT;
      DECLARE v_num_c, v_batch, v_cor_key, v_line_num, v_found_num BIGINT;
      DECLARE v_vat_per DECIMAL(5,2);
      DECLARE v_header, v_corrects BOOL DEFAULT FALSE;
      DECLARE v_quantity DECIMAL(12,3) DEFAULT -ABS(IFNULL(p_quantity, 0));
      DECLARE v_line_quantity, v_other, v_open DECIMAL(12,3);
      DECLARE v_price DECIMAL(16,4);
      DECLARE v_disc_per DECIMAL(15,3);
      DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
      DECLARE EXIT HANDLER FOR SQLEXCEPTION
      BEGIN
        GET DIAGNOSTICS CONDITION 1 v_errno = MYSQL_ERRNO;
        CALL vtl_tx_failed(v_own, v_errno, v_try, v_retry);
        IF NOT v_retry THEN
          RESIGNAL;
        END IF;
      END;
      SET v_try = v_try + 1, v_retry = FALSE;
      CALL vtl_tx_begin(v_own);

      IF v_claim IS NULL THEN
        SELECT COUNT(*), MAX(num_c), MAX(num) INTO v_rows, v_num_c, v_found_num FROM vtl_sales_mast
         WHERE num = p_num AND typ = p_typ FOR UPDATE;
      ELSE
        SELECT COUNT(*), MAX(num_c), MAX(num) INTO v_rows, v_num_c, v_found_num FROM vtl_sales_mast
         WHERE claim = v_claim AND typ = p_typ FOR UPDATE;
      END IF;
      SET v_header = v_rows = 1 AND v_num_c = p_doc_num;
      IF v_header THEN
        SET v_num = v_found_num;
      ELSE
        CALL vtl_sales_lock_series(p_typ, v_series);
      END IF;

      SELECT quantity, id, price, disc_per, vat_per, key_del, num, typ
        INTO v_line_quantity, v_item, v_price, v_disc_per, v_vat_per, v_batch, v_line_num, v_line_typ
        FROM vtl_sales_det WHERE pkey = p_line_key FOR UPDATE;
      SELECT vtl_corrects('vtl_sales_mast', p_typ, v_line_typ) INTO v_corrects;
      CALL vtl_check_corrected_line('Document line', 'document', p_line_key, v_line_num, v_corrects, p_doc_num);
      IF v_header THEN
        SELECT pkey INTO v_cor_key FROM vtl_sales_det
         WHERE pkey = p_cor_key AND num_c = p_line_key AND num = v_num AND typ = p_typ FOR UPDATE;
      END IF;
      SET v_cor_key = IFNULL(v_cor_key, 0);

      IF v_quantity = 0 THEN
        DELETE FROM vtl_sales_det WHERE pkey = v_cor_key;
      ELSE
        SELECT IFNULL(SUM(quantity), 0) INTO v_other FROM vtl_sales_det
         WHERE num_c = p_line_key AND pkey <> v_cor_key;
        SET v_open = v_line_quantity + v_other;
        IF v_open > 0 THEN
          SET v_quantity = GREATEST(v_quantity, -v_open);
          IF NOT v_header THEN
            SELECT vtl_sales_next_num(v_series) INTO v_num;
            INSERT INTO vtl_sales_mast (num, typ, id_cp, dat, dat_cash, type_pay, usr, num_c, claim)
            VALUES (v_num, p_typ, IFNULL(p_cp, 0), CURDATE(), CURDATE(), 0, IFNULL(@user, 0), p_doc_num, v_claim);
          END IF;
          IF v_cor_key = 0 THEN
            INSERT INTO vtl_sales_det (num, typ, id, quantity, price, disc_per, vat_per, key_del, num_c)
            VALUES (v_num, p_typ, v_item, v_quantity, v_price, v_disc_per, v_vat_per, v_batch, p_line_key);
          ELSE
            UPDATE vtl_sales_det SET quantity = v_quantity WHERE pkey = v_cor_key;
          END IF;
        END IF;
      END IF;

      IF v_own THEN
        COMMIT;
      END IF;
      SET p_result = v_num;
    END;
  UNTIL NOT v_retry END REPEAT;
END//

DELIMITER ;
