-- Sales documents. The installer runs every *-family-* file twice: as written, and with
-- vtl_sales_ replaced by vtl_prof_ (vtl_sales by vtl_prof, vtl_salesfix by vtl_prof_cor),
-- so the proforma family stays column for column like the sales family.

CREATE TABLE vtl_sales_mast (
  num BIGINT NOT NULL,
  typ INT NOT NULL,
  id_cp INT NOT NULL DEFAULT 0,
  dat DATE NOT NULL DEFAULT '0000-00-00',
  dat_cash DATE NOT NULL DEFAULT '0000-00-00',
  type_pay INT NOT NULL DEFAULT 0,
  usr INT NOT NULL DEFAULT 0,
  total DECIMAL(15,2) NOT NULL DEFAULT 0,
  paid DECIMAL(15,2) NOT NULL DEFAULT 0,
  remark VARCHAR(1000) NOT NULL DEFAULT '',
  remark_vat VARCHAR(1000) NOT NULL DEFAULT '',
  tim TIME NOT NULL DEFAULT '00:00:00',
  num_c BIGINT NOT NULL DEFAULT 0,
  proforma BIGINT NOT NULL DEFAULT 0,
  claim CHAR(32) NULL,
  PRIMARY KEY (num, typ),
  UNIQUE KEY vtl_sales_mast_claim (claim),
  KEY vtl_sales_mast_typ (typ, num),
  KEY vtl_sales_mast_cp (id_cp, dat),
  KEY vtl_sales_mast_dat (dat),
  CONSTRAINT vtl_sales_mast_typ_fk FOREIGN KEY (typ) REFERENCES vtl_type_sales (id),
  CONSTRAINT vtl_sales_mast_cp_fk FOREIGN KEY (id_cp) REFERENCES vtl_cp (id),
  CONSTRAINT vtl_sales_mast_pay_fk FOREIGN KEY (type_pay) REFERENCES vtl_type_pay (id),
  CONSTRAINT vtl_sales_mast_usr_fk FOREIGN KEY (usr) REFERENCES vtl_users (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- key_del is the stock batch (vtl_del_det.pkey) the quantity was taken from, -1 for none.
CREATE TABLE vtl_sales_det (
  pkey BIGINT NOT NULL AUTO_INCREMENT,
  num BIGINT NOT NULL,
  typ INT NOT NULL,
  id INT NOT NULL,
  name VARCHAR(255) NOT NULL DEFAULT '',
  quantity DECIMAL(12,3) NOT NULL DEFAULT 0,
  price DECIMAL(16,4) NOT NULL DEFAULT 0,
  disc_per DECIMAL(15,3) NOT NULL DEFAULT 0,
  disc DECIMAL(18,6) NOT NULL DEFAULT 0,
  vat_per DECIMAL(5,2) NOT NULL DEFAULT 0,
  vat DECIMAL(18,6) NOT NULL DEFAULT 0,
  key_del BIGINT NOT NULL DEFAULT -1,
  num_c BIGINT NOT NULL DEFAULT 0,
  line_claim CHAR(32) NULL,
  PRIMARY KEY (pkey),
  UNIQUE KEY vtl_sales_det_line_claim (line_claim),
  KEY vtl_sales_det_doc (num, typ),
  KEY vtl_sales_det_item (id),
  KEY vtl_sales_det_corrected (num_c),
  CONSTRAINT vtl_sales_det_doc_fk FOREIGN KEY (num, typ) REFERENCES vtl_sales_mast (num, typ),
  CONSTRAINT vtl_sales_det_item_fk FOREIGN KEY (id) REFERENCES vtl_items (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
