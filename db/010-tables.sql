-- Tables of the suite, except the sales document family (020-family-tables.sql).
-- Quantities carry three decimals, prices four, money two; zero dates mean "none".

CREATE TABLE vtl_schema (
  version INT NOT NULL,
  installed DATETIME NOT NULL,
  PRIMARY KEY (version)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The one row of the own company; company_row keeps it single.
CREATE TABLE vtl_company (
  company_row TINYINT UNSIGNED NOT NULL DEFAULT 1,
  name VARCHAR(255) NOT NULL DEFAULT '',
  reg_n VARCHAR(20) NOT NULL DEFAULT '',
  vat_n VARCHAR(20) NOT NULL DEFAULT '',
  address VARCHAR(255) NOT NULL DEFAULT '',
  person VARCHAR(100) NOT NULL DEFAULT '',
  b_acc VARCHAR(34) NOT NULL DEFAULT '',
  b_id VARCHAR(11) NOT NULL DEFAULT '',
  b_name VARCHAR(100) NOT NULL DEFAULT '',
  tel VARCHAR(50) NOT NULL DEFAULT '',
  vat DECIMAL(5,2) NOT NULL DEFAULT 20,
  PRIMARY KEY (company_row),
  CONSTRAINT vtl_company_single CHECK (company_row = 1)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- pass holds an Argon2id string (crypto_pwhash_str), an MD5 hex digest or, for old rows, plain text.
CREATE TABLE vtl_users (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(100) NOT NULL DEFAULT '',
  pass VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  UNIQUE KEY vtl_users_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_options (
  name VARCHAR(64) NOT NULL,
  param VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_grp_cp (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_grp_it (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_measures (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(20) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_manuf (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  KEY vtl_manuf_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_type_pay (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_exp (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Counterparties; id 0 stands for "no counterparty". disc_per is the discount % proposed in sales.
CREATE TABLE vtl_cp (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(255) NOT NULL DEFAULT '',
  reg_n VARCHAR(20) NOT NULL DEFAULT '',
  vat_n VARCHAR(20) NOT NULL DEFAULT '',
  address VARCHAR(255) NOT NULL DEFAULT '',
  adr_del VARCHAR(255) NOT NULL DEFAULT '',
  person VARCHAR(100) NOT NULL DEFAULT '',
  tel VARCHAR(50) NOT NULL DEFAULT '',
  email VARCHAR(100) NOT NULL DEFAULT '',
  barcode VARCHAR(50) NOT NULL DEFAULT '',
  grp INT NOT NULL DEFAULT 0,
  disc_per DECIMAL(15,3) NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY vtl_cp_name (name),
  KEY vtl_cp_reg_n (reg_n),
  KEY vtl_cp_barcode (barcode),
  KEY vtl_cp_grp (grp),
  CONSTRAINT vtl_cp_grp_fk FOREIGN KEY (grp) REFERENCES vtl_grp_cp (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_items (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(255) NOT NULL DEFAULT '',
  price DECIMAL(16,4) NOT NULL DEFAULT 0,
  isservice TINYINT NOT NULL DEFAULT 0,
  barcode VARCHAR(50) NOT NULL DEFAULT '',
  measure INT NOT NULL DEFAULT 0,
  manuf INT NOT NULL DEFAULT 0,
  grp INT NOT NULL DEFAULT 0,
  min_quantity DECIMAL(12,3) NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY vtl_items_name (name),
  KEY vtl_items_barcode (barcode),
  KEY vtl_items_manuf (manuf),
  KEY vtl_items_measure (measure),
  KEY vtl_items_grp (grp),
  CONSTRAINT vtl_items_measure_fk FOREIGN KEY (measure) REFERENCES vtl_measures (id),
  CONSTRAINT vtl_items_manuf_fk FOREIGN KEY (manuf) REFERENCES vtl_manuf (id),
  CONSTRAINT vtl_items_grp_fk FOREIGN KEY (grp) REFERENCES vtl_grp_it (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Document types; all types of one series share one sequence of numbers.
CREATE TABLE vtl_type_del (
  id INT NOT NULL,
  name VARCHAR(100) NOT NULL DEFAULT '',
  series INT NOT NULL,
  PRIMARY KEY (id),
  KEY vtl_type_del_series (series)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_type_sales (
  id INT NOT NULL,
  name VARCHAR(100) NOT NULL DEFAULT '',
  series INT NOT NULL,
  PRIMARY KEY (id),
  KEY vtl_type_sales_series (series)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_type_protocol (
  id INT NOT NULL,
  name VARCHAR(100) NOT NULL DEFAULT '',
  series INT NOT NULL,
  PRIMARY KEY (id),
  KEY vtl_type_protocol_series (series)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Warehouse receipts; every line is a stock batch.
CREATE TABLE vtl_del_mast (
  num BIGINT NOT NULL,
  typ INT NOT NULL,
  id_cp INT NOT NULL DEFAULT 0,
  dat DATE NOT NULL DEFAULT '0000-00-00',
  dat_cash DATE NOT NULL DEFAULT '0000-00-00',
  type_pay INT NOT NULL DEFAULT 0,
  usr INT NOT NULL DEFAULT 0,
  total DECIMAL(15,2) NOT NULL DEFAULT 0,
  items INT NOT NULL DEFAULT 0,
  remark VARCHAR(1000) NOT NULL DEFAULT '',
  tim TIME NOT NULL DEFAULT '00:00:00',
  dat_i DATE NOT NULL DEFAULT '0000-00-00',
  num_i BIGINT NOT NULL DEFAULT 0,
  num_c BIGINT NOT NULL DEFAULT 0,
  paid DECIMAL(15,2) NOT NULL DEFAULT 0,
  claim CHAR(32) NULL,
  PRIMARY KEY (num, typ),
  UNIQUE KEY vtl_del_mast_claim (claim),
  KEY vtl_del_mast_typ (typ, num),
  KEY vtl_del_mast_cp (id_cp, dat),
  KEY vtl_del_mast_dat (dat),
  CONSTRAINT vtl_del_mast_typ_fk FOREIGN KEY (typ) REFERENCES vtl_type_del (id),
  CONSTRAINT vtl_del_mast_cp_fk FOREIGN KEY (id_cp) REFERENCES vtl_cp (id),
  CONSTRAINT vtl_del_mast_pay_fk FOREIGN KEY (type_pay) REFERENCES vtl_type_pay (id),
  CONSTRAINT vtl_del_mast_usr_fk FOREIGN KEY (usr) REFERENCES vtl_users (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- vtl_del_det_open serves the FIFO pick of the open batches of an item, vtl_del_det_item the
-- oldest batch and the newest purchase price. The pick locks the open batches through
-- vtl_del_det_open, so its key holds only what a sale rarely changes: whether the batch is
-- in stock, not how much of it is left (a sale that moved a batch within the key would hide
-- it from a pick that waited for that sale).
CREATE TABLE vtl_del_det (
  pkey BIGINT NOT NULL AUTO_INCREMENT,
  num BIGINT NOT NULL,
  typ INT NOT NULL,
  id INT NOT NULL,
  quantity DECIMAL(12,3) NOT NULL DEFAULT 0,
  quantity_rem DECIMAL(12,3) NOT NULL DEFAULT 0,
  price_pur DECIMAL(16,4) NOT NULL DEFAULT 0,
  disc_per DECIMAL(15,3) NOT NULL DEFAULT 0,
  price_dis DECIMAL(16,4) NOT NULL DEFAULT 0,
  oc_per DECIMAL(15,3) NOT NULL DEFAULT 0,
  price_sal DECIMAL(16,4) NOT NULL DEFAULT 0,
  vat_per DECIMAL(5,2) NOT NULL DEFAULT 0,
  vat DECIMAL(18,6) NOT NULL DEFAULT 0,
  exp_date DATE NOT NULL DEFAULT '0000-00-00',
  serial VARCHAR(100) NOT NULL DEFAULT '',
  p_n VARCHAR(100) NOT NULL DEFAULT '',
  num_c BIGINT NOT NULL DEFAULT 0,
  in_stock TINYINT AS (quantity_rem > 0) PERSISTENT,
  line_claim CHAR(32) NULL,
  PRIMARY KEY (pkey),
  UNIQUE KEY vtl_del_det_line_claim (line_claim),
  KEY vtl_del_det_doc (num, typ),
  KEY vtl_del_det_item (id),
  KEY vtl_del_det_open (id, in_stock),
  KEY vtl_del_det_corrected (num_c),
  CONSTRAINT vtl_del_det_doc_fk FOREIGN KEY (num, typ) REFERENCES vtl_del_mast (num, typ),
  CONSTRAINT vtl_del_det_item_fk FOREIGN KEY (id) REFERENCES vtl_items (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_protocol_mast (
  num BIGINT NOT NULL,
  typ INT NOT NULL,
  id_cp INT NOT NULL DEFAULT 0,
  dat DATE NOT NULL DEFAULT '0000-00-00',
  dat_cash DATE NOT NULL DEFAULT '0000-00-00',
  type_pay INT NOT NULL DEFAULT 0,
  usr INT NOT NULL DEFAULT 0,
  total DECIMAL(15,2) NOT NULL DEFAULT 0,
  remark VARCHAR(1000) NOT NULL DEFAULT '',
  tim TIME NOT NULL DEFAULT '00:00:00',
  column1 VARCHAR(255) NOT NULL DEFAULT '',
  column2 VARCHAR(255) NOT NULL DEFAULT '',
  column3 VARCHAR(255) NOT NULL DEFAULT '',
  column4 VARCHAR(255) NOT NULL DEFAULT '',
  claim CHAR(32) NULL,
  PRIMARY KEY (num, typ),
  UNIQUE KEY vtl_protocol_mast_claim (claim),
  KEY vtl_protocol_mast_typ (typ, num),
  KEY vtl_protocol_mast_cp (id_cp, dat),
  KEY vtl_protocol_mast_dat (dat),
  CONSTRAINT vtl_protocol_mast_typ_fk FOREIGN KEY (typ) REFERENCES vtl_type_protocol (id),
  CONSTRAINT vtl_protocol_mast_cp_fk FOREIGN KEY (id_cp) REFERENCES vtl_cp (id),
  CONSTRAINT vtl_protocol_mast_pay_fk FOREIGN KEY (type_pay) REFERENCES vtl_type_pay (id),
  CONSTRAINT vtl_protocol_mast_usr_fk FOREIGN KEY (usr) REFERENCES vtl_users (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_protocol_det (
  pkey BIGINT NOT NULL AUTO_INCREMENT,
  num BIGINT NOT NULL,
  typ INT NOT NULL,
  column1 VARCHAR(1000) NOT NULL DEFAULT '',
  column2 VARCHAR(1000) NOT NULL DEFAULT '',
  column3 VARCHAR(1000) NOT NULL DEFAULT '',
  column4 VARCHAR(1000) NOT NULL DEFAULT '',
  price DECIMAL(16,4) NOT NULL DEFAULT 0,
  line_claim CHAR(32) NULL,
  PRIMARY KEY (pkey),
  KEY vtl_protocol_det_doc (num, typ),
  UNIQUE KEY vtl_protocol_det_line_claim (line_claim),
  CONSTRAINT vtl_protocol_det_doc_fk FOREIGN KEY (num, typ) REFERENCES vtl_protocol_mast (num, typ)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Every number a header takes in a numbering series of its family (mast: the header table).
-- The key keeps a number unique within a series for every writer; a cluster certifies it
-- across its servers, where the routines' lock on the series holds on each server alone.
-- The header triggers keep it (040-family-triggers.sql, 046-number-triggers.sql).
CREATE TABLE vtl_numbers (
  mast VARCHAR(32) NOT NULL,
  series INT NOT NULL,
  num BIGINT NOT NULL,
  typ INT NOT NULL,
  PRIMARY KEY (mast, series, num)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Payments received on sales documents and made on receipts; the header's paid follows them.
CREATE TABLE vtl_sales_cash (
  pkey BIGINT NOT NULL AUTO_INCREMENT,
  dat DATE NOT NULL DEFAULT '0000-00-00',
  num BIGINT NOT NULL,
  typ INT NOT NULL,
  type_pay INT NOT NULL DEFAULT 0,
  amount DECIMAL(15,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (pkey),
  KEY vtl_sales_cash_doc (num, typ),
  CONSTRAINT vtl_sales_cash_pay_fk FOREIGN KEY (type_pay) REFERENCES vtl_type_pay (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vtl_del_cash (
  pkey BIGINT NOT NULL AUTO_INCREMENT,
  dat DATE NOT NULL DEFAULT '0000-00-00',
  num BIGINT NOT NULL,
  typ INT NOT NULL,
  type_pay INT NOT NULL DEFAULT 0,
  amount DECIMAL(15,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (pkey),
  KEY vtl_del_cash_doc (num, typ),
  CONSTRAINT vtl_del_cash_pay_fk FOREIGN KEY (type_pay) REFERENCES vtl_type_pay (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Incomes and expenses; a new entry names item 0 and payment type 0, which the seed provides.
CREATE TABLE vtl_expenses (
  pkey BIGINT NOT NULL AUTO_INCREMENT,
  dat DATE NOT NULL DEFAULT '0000-00-00',
  id INT NOT NULL DEFAULT 0,
  type_pay INT NOT NULL DEFAULT 0,
  amount DECIMAL(15,2) NOT NULL DEFAULT 0,
  remark VARCHAR(1000) NOT NULL DEFAULT '',
  PRIMARY KEY (pkey),
  KEY vtl_expenses_dat (dat),
  CONSTRAINT vtl_expenses_exp_fk FOREIGN KEY (id) REFERENCES vtl_exp (id),
  CONSTRAINT vtl_expenses_pay_fk FOREIGN KEY (type_pay) REFERENCES vtl_type_pay (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A newly registered menu item starts allowed (allowed 1); the main program registers the items
-- that only the administrator may grant (User Rights, the Users list) with allowed 0.
CREATE TABLE vtl_rights (
  userid INT NOT NULL,
  description VARCHAR(100) NOT NULL,
  caption VARCHAR(255) NOT NULL DEFAULT '',
  allowed INT NOT NULL DEFAULT 1,
  ismenu INT NOT NULL DEFAULT 0,
  isdeprecated INT NOT NULL DEFAULT 0,
  PRIMARY KEY (userid, description),
  CONSTRAINT vtl_rights_user_fk FOREIGN KEY (userid) REFERENCES vtl_users (id) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Print templates, one row per report id and language; filled by the print engine's seed.
CREATE TABLE vtl_reports (
  uid INT NOT NULL AUTO_INCREMENT,
  id INT NOT NULL DEFAULT 0,
  lang VARCHAR(5) NOT NULL DEFAULT 'en',
  name VARCHAR(255) NOT NULL DEFAULT '',
  report LONGTEXT NULL,
  variables TEXT NULL,
  sql1 MEDIUMTEXT NULL,
  sql2 MEDIUMTEXT NULL,
  copies INT NOT NULL DEFAULT 1,
  auto INT NOT NULL DEFAULT 0,
  vis INT NOT NULL DEFAULT 0,
  preview INT NOT NULL DEFAULT 1,
  print INT NOT NULL DEFAULT 0,
  PRIMARY KEY (uid),
  KEY vtl_reports_id (id, lang)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- List definitions of listdesk.
CREATE TABLE vtl_listdesk (
  id INT NOT NULL,
  name_en VARCHAR(255) NOT NULL DEFAULT '',
  name_bg VARCHAR(255) NOT NULL DEFAULT '',
  activated INT NOT NULL DEFAULT 1,
  sqlquery TEXT NULL,
  insquery TEXT NULL,
  updquery TEXT NULL,
  delquery TEXT NULL,
  orderby VARCHAR(255) NOT NULL DEFAULT '1',
  orderasc VARCHAR(10) NOT NULL DEFAULT 'asc',
  capt_en TEXT NULL,
  capt_bg TEXT NULL,
  siz TEXT NULL,
  readonly TEXT NULL,
  vis TEXT NULL,
  search TEXT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Report definitions and Reports menu headings of reportdesk.
CREATE TABLE vtl_reportdesk (
  id INT NOT NULL,
  name_en VARCHAR(255) NOT NULL DEFAULT '',
  name_bg VARCHAR(255) NOT NULL DEFAULT '',
  menu INT NOT NULL DEFAULT 0,
  submenu INT NOT NULL DEFAULT 0,
  active INT NOT NULL DEFAULT 1,
  query MEDIUMTEXT NULL,
  capt1_en VARCHAR(500) NOT NULL DEFAULT '',
  capt1_bg VARCHAR(500) NOT NULL DEFAULT '',
  capt_en TEXT NULL,
  capt_bg TEXT NULL,
  typ TEXT NULL,
  `sum` TEXT NULL,
  PRIMARY KEY (id),
  KEY vtl_reportdesk_menu (menu, submenu)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The analyses of the dashboard (analyzes) and the archive of the earlier versions of the
-- company's own ones, which the triggers of 052-analyzes-triggers.sql fill. The archive numbers
-- its rows itself, so it keeps every archived version of an analysis.
CREATE TABLE `vtl_per_analyzes` (
  `id` int(2) NOT NULL DEFAULT 0,
  `name_bg` varchar(255) NOT NULL DEFAULT '',
  `name_en` varchar(255) NOT NULL DEFAULT '',
  `query` mediumtext NOT NULL,
  `title_bg` varchar(255) NOT NULL DEFAULT '',
  `title_en` varchar(255) NOT NULL DEFAULT '',
  `mn` int(7) NOT NULL DEFAULT 0,
  `mx` int(7) NOT NULL DEFAULT 0,
  `step` int(7) NOT NULL DEFAULT 0,
  `active` tinyint(1) NOT NULL DEFAULT 0,
  `custom` int(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`id`) USING BTREE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `vtl_per_analyzes_a` (
  `id` int(2) NOT NULL DEFAULT 0,
  `name_bg` varchar(255) NOT NULL DEFAULT '',
  `name_en` varchar(255) NOT NULL DEFAULT '',
  `query` mediumtext NOT NULL,
  `title_bg` varchar(255) NOT NULL DEFAULT '',
  `title_en` varchar(255) NOT NULL DEFAULT '',
  `mn` int(7) NOT NULL DEFAULT 0,
  `mx` int(7) NOT NULL DEFAULT 0,
  `step` int(7) NOT NULL DEFAULT 0,
  `active` tinyint(1) NOT NULL DEFAULT 0,
  `custom` int(1) NOT NULL DEFAULT 0,
  `version` int(11) NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`version`) USING BTREE,
  KEY `id` (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
