-- Routines of warehouse receipts, receipt corrections, protocols and the sales price proposal.
-- Locks in the order of the sales routines: header or series first, then batches.

DELIMITER //

CREATE OR REPLACE PROCEDURE vtl_del_lock_series(IN p_typ INT, OUT p_series INT)
MODIFIES SQL DATA
BEGIN
  DECLARE v_rows INT;
  SELECT MAX(series) INTO p_series FROM vtl_type_del WHERE id = p_typ;
  SELECT COUNT(*) INTO v_rows FROM vtl_type_del WHERE series = p_series FOR UPDATE;
  IF v_rows = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Unknown document type.';
  END IF;
END//

CREATE OR REPLACE FUNCTION vtl_del_next_num(p_series INT)
RETURNS BIGINT READS SQL DATA
RETURN vtl_next_num('vtl_del_mast', p_series)//

CREATE OR REPLACE PROCEDURE vtl_protocol_lock_series(IN p_typ INT, OUT p_series INT)
MODIFIES SQL DATA
BEGIN
  DECLARE v_rows INT;
  SELECT MAX(series) INTO p_series FROM vtl_type_protocol WHERE id = p_typ;
  SELECT COUNT(*) INTO v_rows FROM vtl_type_protocol WHERE series = p_series FOR UPDATE;
  IF v_rows = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Unknown document type.';
  END IF;
END//

CREATE OR REPLACE FUNCTION vtl_protocol_num_taken(p_series INT, p_num BIGINT)
RETURNS BOOL READS SQL DATA
RETURN vtl_num_taken('vtl_protocol_mast', p_series, p_num)//

CREATE OR REPLACE FUNCTION vtl_protocol_next_num(p_series INT)
RETURNS BIGINT READS SQL DATA
RETURN vtl_next_num('vtl_protocol_mast', p_series)//

-- One receipt line; the receipt triggers fill in the VAT amount, the stock and the header.
CREATE OR REPLACE PROCEDURE vtl_del_line(IN p_num BIGINT, IN p_typ INT, IN p_item INT, IN p_quantity DECIMAL(12,3),
                                         IN p_price_pur DECIMAL(16,4), IN p_disc_per DECIMAL(15,3),
                                         IN p_price_dis DECIMAL(16,4), IN p_oc_per DECIMAL(15,3),
                                         IN p_price_sal DECIMAL(16,4), IN p_exp_date DATE,
                                         IN p_serial VARCHAR(100), IN p_p_n VARCHAR(100), IN p_vat_per DECIMAL(20,10))
MODIFIES SQL DATA
BEGIN
  CALL vtl_check_item(p_item);
  CALL vtl_check_vat_rate(p_vat_per);
  INSERT INTO vtl_del_det (num, typ, id, quantity, price_pur, disc_per, price_dis, oc_per, price_sal,
                           vat_per, exp_date, serial, p_n)
  VALUES (p_num, p_typ, p_item, IFNULL(p_quantity, 0), IFNULL(p_price_pur, 0), IFNULL(p_disc_per, 0),
          IFNULL(p_price_dis, 0), IFNULL(p_oc_per, 0), IFNULL(p_price_sal, 0), IFNULL(p_vat_per, 0),
          IFNULL(p_exp_date, '0000-00-00'), IFNULL(p_serial, ''), IFNULL(p_p_n, ''));
END//

-- A new receipt, numbered next in its type's series, with its first line. With @doc_claim set
-- (the token of the window that started the receipt) a receipt holding that claim gets the line
-- instead, so a first line sent again never makes a second receipt.
CREATE OR REPLACE PROCEDURE vtl_del_new(IN p_item INT, IN p_quantity DECIMAL(12,3), IN p_price_pur DECIMAL(16,4),
                                        IN p_disc_per DECIMAL(15,3), IN p_price_dis DECIMAL(16,4),
                                        IN p_oc_per DECIMAL(15,3), IN p_price_sal DECIMAL(16,4),
                                        IN p_exp_date DATE, IN p_serial VARCHAR(100), IN p_p_n VARCHAR(100),
                                        IN p_vat_per DECIMAL(20,10), IN p_typ INT, IN p_dat DATE, IN p_dat_i DATE,
                                        IN p_num_i BIGINT, IN p_cp INT, OUT p_result BIGINT)
MODIFIES SQL DATA
BEGIN
  DECLARE v_own, v_retry BOOL DEFAULT FALSE;
  DECLARE v_try, v_errno INT DEFAULT 0;
  REPEAT
    BEGIN
      DECLARE v_series INT;
      DECLARE v_rows INT DEFAULT 0;
      DECLARE v_num BIGINT;
      DECLARE v_claim CHAR(32) DEFAULT @doc_claim;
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

      IF v_claim IS NOT NULL THEN
        SELECT COUNT(*), MAX(num) INTO v_rows, v_num FROM vtl_del_mast
         WHERE claim = v_claim AND typ = p_typ FOR UPDATE;
      END IF;
      IF v_rows = 0 THEN
        CALL vtl_del_lock_series(p_typ, v_series);
        SELECT vtl_del_next_num(v_series) INTO v_num;
        INSERT INTO vtl_del_mast (num, typ, id_cp, dat, dat_cash, type_pay, usr, dat_i, num_i, claim)
        VALUES (v_num, p_typ, IFNULL(p_cp, 0), IFNULL(p_dat, CURDATE()), IFNULL(p_dat, CURDATE()), 0,
                IFNULL(@user, 0), IFNULL(p_dat_i, '0000-00-00'), IFNULL(p_num_i, 0), v_claim);
      END IF;
      CALL vtl_del_line(v_num, p_typ, p_item, p_quantity, p_price_pur, p_disc_per, p_price_dis, p_oc_per,
                        p_price_sal, p_exp_date, p_serial, p_p_n, p_vat_per);

      IF v_own THEN
        COMMIT;
      END IF;
      SET p_result = v_num;
    END;
  UNTIL NOT v_retry END REPEAT;
END//

-- A further line of an existing receipt.
CREATE OR REPLACE PROCEDURE vtl_del_old(IN p_item INT, IN p_quantity DECIMAL(12,3), IN p_price_pur DECIMAL(16,4),
                                        IN p_disc_per DECIMAL(15,3), IN p_price_dis DECIMAL(16,4),
                                        IN p_oc_per DECIMAL(15,3), IN p_price_sal DECIMAL(16,4),
                                        IN p_exp_date DATE, IN p_serial VARCHAR(100), IN p_p_n VARCHAR(100),
                                        IN p_vat_per DECIMAL(20,10), IN p_typ INT, IN p_num BIGINT, OUT p_result BIGINT)
MODIFIES SQL DATA
BEGIN
  DECLARE v_own, v_retry BOOL DEFAULT FALSE;
  DECLARE v_try, v_errno INT DEFAULT 0;
  REPEAT
    BEGIN
      DECLARE v_rows INT;
      DECLARE v_message VARCHAR(200);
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

      SELECT COUNT(*) INTO v_rows FROM vtl_del_mast WHERE num = p_num AND typ = p_typ FOR UPDATE;
      IF v_rows = 0 THEN
        SET v_message = CONCAT('Warehouse receipt ', IFNULL(p_num, 'NULL'), ' does not exist.');
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_message;
      END IF;
      CALL vtl_del_line(p_num, p_typ, p_item, p_quantity, p_price_pur, p_disc_per, p_price_dis, p_oc_per,
                        p_price_sal, p_exp_date, p_serial, p_p_n, p_vat_per);

      IF v_own THEN
        COMMIT;
      END IF;
      SET p_result = p_num;
    END;
  UNTIL NOT v_retry END REPEAT;
END//

-- The correction of one receipt line (a batch): 0 removes it, otherwise it becomes minus the
-- quantity asked, cut to what is still open on the line and to what the batch still holds;
-- a batch with nothing left to give back is refused. The batch's stock follows the
-- correction; the line triggers keep the correction's total and item count, at the prices
-- each line was stored with. The line must be one of the corrected receipt (its number and a
-- type the correction corrects); with @doc_claim set the correction is the header holding
-- that claim, or a new one that gets it.
CREATE OR REPLACE PROCEDURE vtl_del_cor(IN p_cor_key BIGINT, IN p_line_key BIGINT, IN p_doc_num BIGINT,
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
      DECLARE v_num_c, v_cor_key, v_line_num, v_found_num BIGINT;
      DECLARE v_header, v_corrects BOOL DEFAULT FALSE;
      DECLARE v_quantity DECIMAL(12,3) DEFAULT -ABS(IFNULL(p_quantity, 0));
      DECLARE v_line_quantity, v_line_rem, v_cor_quantity, v_other, v_open DECIMAL(12,3);
      DECLARE v_price_pur, v_price_dis, v_price_sal DECIMAL(16,4);
      DECLARE v_disc_per, v_oc_per DECIMAL(15,3);
      DECLARE v_vat_per DECIMAL(5,2);
      DECLARE v_exp_date DATE;
      DECLARE v_serial, v_p_n VARCHAR(100);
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
        SELECT COUNT(*), MAX(num_c), MAX(num) INTO v_rows, v_num_c, v_found_num FROM vtl_del_mast
         WHERE num = p_num AND typ = p_typ FOR UPDATE;
      ELSE
        SELECT COUNT(*), MAX(num_c), MAX(num) INTO v_rows, v_num_c, v_found_num FROM vtl_del_mast
         WHERE claim = v_claim AND typ = p_typ FOR UPDATE;
      END IF;
      SET v_header = v_rows = 1 AND v_num_c = p_doc_num;
      IF v_header THEN
        SET v_num = v_found_num;
      ELSE
        CALL vtl_del_lock_series(p_typ, v_series);
      END IF;

      -- The item's open batches next, in the sales pick's scan and order: a sale of the item
      -- and this correction then never lock one batch's index entry and row in opposite orders.
      SELECT id INTO v_item FROM vtl_del_det WHERE pkey = p_line_key;
      SELECT SUM(quantity_rem) INTO v_open FROM vtl_del_det FORCE INDEX (vtl_del_det_open)
       WHERE id = v_item AND in_stock = 1 ORDER BY pkey FOR UPDATE;

      SELECT quantity, quantity_rem, id, price_pur, disc_per, price_dis, oc_per, price_sal, vat_per,
             exp_date, serial, p_n, num, typ
        INTO v_line_quantity, v_line_rem, v_item, v_price_pur, v_disc_per, v_price_dis, v_oc_per,
             v_price_sal, v_vat_per, v_exp_date, v_serial, v_p_n, v_line_num, v_line_typ
        FROM vtl_del_det WHERE pkey = p_line_key FOR UPDATE;
      SELECT vtl_corrects('vtl_del_mast', p_typ, v_line_typ) INTO v_corrects;
      CALL vtl_check_corrected_line('Receipt line', 'receipt', p_line_key, v_line_num, v_corrects, p_doc_num);
      IF v_header THEN
        SELECT pkey, quantity INTO v_cor_key, v_cor_quantity FROM vtl_del_det
         WHERE pkey = p_cor_key AND num_c = p_line_key AND num = v_num AND typ = p_typ FOR UPDATE;
      END IF;
      SET v_cor_key = IFNULL(v_cor_key, 0), v_cor_quantity = IFNULL(v_cor_quantity, 0);

      IF v_quantity = 0 THEN
        IF v_cor_key <> 0 THEN
          DELETE FROM vtl_del_det WHERE pkey = v_cor_key;
          UPDATE vtl_del_det SET quantity_rem = quantity_rem - v_cor_quantity WHERE pkey = p_line_key;
        END IF;
      ELSE
        SELECT IFNULL(SUM(quantity), 0) INTO v_other FROM vtl_del_det
         WHERE num_c = p_line_key AND pkey <> v_cor_key;
        SET v_open = LEAST(v_line_quantity + v_other, v_line_rem - v_cor_quantity);
        IF v_open <= 0 THEN
          SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nothing of this line is left in stock to correct.';
        END IF;
        SET v_quantity = GREATEST(v_quantity, -v_open);
        IF NOT v_header THEN
          SELECT vtl_del_next_num(v_series) INTO v_num;
          INSERT INTO vtl_del_mast (num, typ, id_cp, dat, dat_cash, type_pay, usr, num_c, claim)
          VALUES (v_num, p_typ, IFNULL(p_cp, 0), CURDATE(), CURDATE(), 0, IFNULL(@user, 0), p_doc_num, v_claim);
        END IF;
        IF v_cor_key = 0 THEN
          INSERT INTO vtl_del_det (num, typ, id, quantity, quantity_rem, price_pur, disc_per, price_dis,
                                   oc_per, price_sal, vat_per, exp_date, serial, p_n, num_c)
          VALUES (v_num, p_typ, v_item, v_quantity, 0, v_price_pur, v_disc_per, v_price_dis, v_oc_per,
                  v_price_sal, v_vat_per, v_exp_date, v_serial, v_p_n, p_line_key);
        ELSE
          UPDATE vtl_del_det SET quantity = v_quantity WHERE pkey = v_cor_key;
        END IF;
        UPDATE vtl_del_det SET quantity_rem = quantity_rem + v_quantity - v_cor_quantity WHERE pkey = p_line_key;
      END IF;

      IF v_own THEN
        COMMIT;
      END IF;
      SET p_result = v_num;
    END;
  UNTIL NOT v_retry END REPEAT;
END//

-- A protocol line; the header, created with the first line, takes the captions sent with
-- every line. With @doc_claim set (a window's new protocol) the line goes to the header
-- holding that claim, or to a new one that gets it, never to another clerk's protocol.
CREATE OR REPLACE PROCEDURE vtl_protocol(IN p_caption1 VARCHAR(255), IN p_caption2 VARCHAR(255),
                                         IN p_caption3 VARCHAR(255), IN p_caption4 VARCHAR(255),
                                         IN p_text1 VARCHAR(1000), IN p_text2 VARCHAR(1000),
                                         IN p_text3 VARCHAR(1000), IN p_text4 VARCHAR(1000),
                                         IN p_price DECIMAL(16,4), IN p_typ INT, IN p_cp INT, IN p_num BIGINT,
                                         OUT p_result BIGINT)
MODIFIES SQL DATA
BEGIN
  DECLARE v_own, v_retry BOOL DEFAULT FALSE;
  DECLARE v_try, v_errno INT DEFAULT 0;
  REPEAT
    BEGIN
      DECLARE v_num BIGINT DEFAULT p_num;
      DECLARE v_claim CHAR(32) DEFAULT @doc_claim;
      DECLARE v_found_num BIGINT;
      DECLARE v_series INT;
      DECLARE v_taken, v_found BOOL;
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

      -- The window's own protocol: the one holding its claim, or else the number's for the counterparty.
      IF v_claim IS NULL THEN
        SELECT IFNULL(COUNT(*) = 1 AND MAX(id_cp) = IFNULL(p_cp, 0), FALSE), MAX(num) INTO v_found, v_found_num
          FROM vtl_protocol_mast WHERE num = p_num AND typ = p_typ FOR UPDATE;
      ELSE
        SELECT COUNT(*) = 1, MAX(num) INTO v_found, v_found_num
          FROM vtl_protocol_mast WHERE claim = v_claim AND typ = p_typ FOR UPDATE;
      END IF;
      IF v_found THEN
        SET v_num = v_found_num;
        UPDATE vtl_protocol_mast
           SET column1 = IFNULL(p_caption1, ''), column2 = IFNULL(p_caption2, ''),
               column3 = IFNULL(p_caption3, ''), column4 = IFNULL(p_caption4, '')
         WHERE num = v_num AND typ = p_typ;
      ELSE
        CALL vtl_protocol_lock_series(p_typ, v_series);
        SELECT vtl_protocol_num_taken(v_series, p_num) INTO v_taken;
        IF IFNULL(p_num, 0) < 1 OR v_taken THEN
          SELECT vtl_protocol_next_num(v_series) INTO v_num;
        END IF;
        INSERT INTO vtl_protocol_mast (num, typ, id_cp, dat, dat_cash, type_pay, usr,
                                       column1, column2, column3, column4, claim)
        VALUES (v_num, p_typ, IFNULL(p_cp, 0), CURDATE(), CURDATE(), 0, IFNULL(@user, 0),
                IFNULL(p_caption1, ''), IFNULL(p_caption2, ''), IFNULL(p_caption3, ''), IFNULL(p_caption4, ''),
                v_claim);
      END IF;
      INSERT INTO vtl_protocol_det (num, typ, column1, column2, column3, column4, price)
      VALUES (v_num, p_typ, IFNULL(p_text1, ''), IFNULL(p_text2, ''), IFNULL(p_text3, ''), IFNULL(p_text4, ''),
              IFNULL(p_price, 0));

      IF v_own THEN
        COMMIT;
      END IF;
      SET p_result = v_num;
    END;
  UNTIL NOT v_retry END REPEAT;
END//

-- The price to propose is the item's own price, or else the sales price of its newest
-- batch; the discount is the counterparty's. @result gets the item id (NULL: no such item).
CREATE OR REPLACE PROCEDURE vtl_get_price(IN p_item INT, IN p_cp INT, OUT p_cena DECIMAL(16,4),
                                          OUT p_topr DECIMAL(15,3), OUT p_result BIGINT)
READS SQL DATA
BEGIN
  SELECT MAX(id), MAX(price) INTO p_result, p_cena FROM vtl_items WHERE id = p_item;
  IF IFNULL(p_cena, 0) = 0 THEN
    SELECT IFNULL(MAX(price_sal), 0) INTO p_cena
      FROM (SELECT price_sal FROM vtl_del_det FORCE INDEX (vtl_del_det_item)
             WHERE id = p_item AND quantity > 0 ORDER BY pkey DESC LIMIT 1) AS newest;
  END IF;
  SELECT MAX(disc_per) INTO p_topr FROM vtl_cp WHERE id = p_cp;
END//

DELIMITER ;
