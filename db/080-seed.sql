-- Rows every installation needs. The rows with id 0 are the defaults new rows point to.
SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_AUTO_VALUE_ON_ZERO');

INSERT INTO vtl_company (name, vat) VALUES ('', 20);

INSERT INTO vtl_users (id, name, pass) VALUES (0, 'Administrator', '');

INSERT INTO vtl_options (name, param) VALUES ('sell_more_than_available', '0');

INSERT INTO vtl_grp_cp (id, name) VALUES (0, 'General');
INSERT INTO vtl_grp_it (id, name) VALUES (0, 'General');
INSERT INTO vtl_manuf (id, name) VALUES (0, 'Unspecified');
INSERT INTO vtl_exp (id, name) VALUES (0, 'Unspecified');

INSERT INTO vtl_measures (id, name) VALUES
  (0, 'pcs'), (1, 'kg'), (2, 'l'), (3, 'm'), (4, 'pack'), (5, 'box'), (6, 'hour'), (7, 'service');

INSERT INTO vtl_type_pay (id, name) VALUES
  (0, 'Cash'), (1, 'Bank transfer'), (2, 'Card'), (3, 'Cash on delivery'), (4, 'Offset');

INSERT INTO vtl_cp (id, name) VALUES (0, 'No counterparty');

-- Corrections share the numbering series of the documents they correct.
INSERT INTO vtl_type_del (id, name, series) VALUES
  (0, 'Warehouse receipt', 0),
  (1, 'Warehouse receipt correction', 0);

INSERT INTO vtl_type_sales (id, name, series) VALUES
  (0, 'Invoice', 0),
  (1, 'Invoice correction', 0),
  (2, 'Proforma invoice', 2),
  (3, 'Proforma invoice correction', 2),
  (4, 'Sales receipt', 4),
  (5, 'Sales receipt correction', 4),
  (6, 'Wastage', 6);

INSERT INTO vtl_type_protocol (id, name, series) VALUES (0, 'Protocol', 0);

SET SESSION sql_mode = TRIM(BOTH ',' FROM REPLACE(CONCAT(',', @@sql_mode, ','), ',NO_AUTO_VALUE_ON_ZERO,', ','));
