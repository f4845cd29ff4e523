CREATE TABLE IF NOT EXISTS `vtl_per_analyzes` (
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
) ENGINE=InnoDB DEFAULT CHARSET=utf8&
INSERT IGNORE INTO `vtl_per_analyzes` (`id`, `name_bg`, `name_en`, `query`, `title_bg`, `title_en`, `mn`, `mx`, `step`, `active`, `custom`) VALUES
(1, 'Сравнение на периоди', 'Comparison of Periods', '(select\r\n2 as id,\r\nconcat(DATE_sub(curdate(), INTERVAL :PARAMETER month), \'/\',curdate()) as description,\r\nsum(total) as value\r\nfrom vtl_sales_mast where dat>=DATE_sub(curdate(), INTERVAL :PARAMETER month))\r\nunion all\r\n(select\r\n1 as id,\r\nconcat(DATE_sub(curdate(), INTERVAL :PARAMETER * 2 month)-interval 1 day, \'/\',DATE_sub(curdate(), INTERVAL :PARAMETER month)-interval 1 day) as description,\r\nsum(total) as value\r\nfrom vtl_sales_mast where\r\ndat>=DATE_sub(curdate(), INTERVAL :PARAMETER * 2 month)-interval 1 day and\r\ndat<=DATE_sub(curdate(), INTERVAL :PARAMETER month)-interval 1 day)\r\norder by 1', 'Compared to :PARAMETER months back', 'Compared to :PARAMETER months back', 1, 12, 1, 1, 0),
(2, 'Топ 5 клиенти', 'TOP 5 Customers', 'SELECT @rn:=@rn+1 AS id, description, value\r\nFROM (\r\nSELECT\r\nleft(trim(vtl_cp.name),25) as description,\r\nsum(total) as value\r\nfrom vtl_sales_mast,vtl_cp WHERE\r\nvtl_sales_mast.id_cp=vtl_cp.id and\r\ndat>=DATE_sub(curdate(), INTERVAL :PARAMETER MONTH)\r\nGROUP BY vtl_cp.id\r\nORDER BY 2 desc\r\nLIMIT 5\r\n) t1 ', 'ТОП 5 клиенти :PARAMETER месеца назад', 'TOP 5 Customers :PARAMETER months back', 1, 12, 1, 1, 0),
(3, 'Топ 5 длъжника', 'Top 5 debtors', 'SELECT @rn:=@rn+1 AS id, description, value\r\nFROM (\r\n\r\nSELECT\r\nleft(trim(vtl_cp.name),25) as description,\r\nsum(vtl_sales_mast.total-vtl_sales_mast.paid) as value\r\nfrom vtl_sales_mast,vtl_cp WHERE\r\nvtl_sales_mast.id_cp=vtl_cp.id\r\nGROUP BY vtl_cp.id\r\nORDER BY 2 desc\r\nLIMIT 5\r\n\r\n) t1;  ', 'Топ 5 длъжника', 'Top 5 debtors', 0, 0, 0, 1, 0),
(4, 'Топ 5 продукта', 'Top 5 Items', 'SELECT @rn:=@rn+1 AS id, description, value\r\nFROM (\r\n\r\nSELECT\r\nleft(trim(vtl_items.name),25) as description,\r\nround(sum(vtl_sales_det.quantity*(vtl_sales_det.price-vtl_sales_det.disc)),2) as value\r\nfrom vtl_sales_det,vtl_items,vtl_sales_mast WHERE\r\nvtl_sales_det.num=vtl_sales_mast.num AND vtl_sales_det.typ=vtl_sales_mast.typ and\r\nvtl_sales_det.id=vtl_items.id and\r\ndat>=DATE_sub(curdate(), INTERVAL :PARAMETER MONTH)\r\nGROUP BY vtl_items.id\r\nORDER BY 2 desc\r\nLIMIT 5\r\n\r\n) t1;', 'Топ 5 продукта :PARAMETER месеца назад', 'Top 5 Items :PARAMETER months back', 1, 12, 1, 1, 0),
(5, 'Топ 5 доставчика', 'Top 5 Suppliers', 'SELECT @rn:=@rn+1 AS id, description, value\r\nFROM (\r\nSELECT\r\nleft(trim(vtl_cp.name),25) as description,\r\nsum(total) as value\r\nfrom vtl_del_mast,vtl_cp WHERE\r\nvtl_del_mast.id_cp=vtl_cp.id and\r\ndat>=DATE_sub(curdate(), INTERVAL :PARAMETER MONTH)\r\nGROUP BY vtl_cp.id\r\nORDER BY 2 desc\r\nLIMIT 5\r\n) t1 ', 'Топ 5 доставчика :PARAMETER месеца назад', 'Top 5 Suppliers :PARAMETER months back', 1, 12, 1, 1, 0),
(6, 'Топ 5 услуги', 'Top 5 Services', 'SELECT @rn:=@rn+1 AS id, description, value\r\nFROM (\r\n\r\nSELECT\r\nleft(trim(vtl_items.name),25) as description,\r\nround(sum(vtl_sales_det.quantity*(vtl_sales_det.price-vtl_sales_det.disc)),2) as value\r\nfrom vtl_sales_det,vtl_items,vtl_sales_mast WHERE\r\nvtl_sales_det.num=vtl_sales_mast.num AND vtl_sales_det.typ=vtl_sales_mast.typ and\r\nvtl_sales_det.id=vtl_items.id and\r\nvtl_items.isservice=1 and\r\ndat>=DATE_sub(curdate(), INTERVAL :PARAMETER MONTH)\r\nGROUP BY vtl_items.id\r\nORDER BY 2 desc\r\nLIMIT 5\r\n\r\n) t1;', 'Топ 5 услуги :PARAMETER месеца назад', 'Top 5 Services :PARAMETER months back', 1, 12, 1, 1, 0)&
CREATE TABLE IF NOT EXISTS `vtl_per_analyzes_a` (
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
) ENGINE=InnoDB DEFAULT CHARSET=utf8&
DROP TRIGGER IF EXISTS `vtl_per_analyzes_before_delete`&
SET @OLDTMP_SQL_MODE=@@SQL_MODE, SQL_MODE='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION'&
CREATE TRIGGER `vtl_per_analyzes_before_delete` BEFORE DELETE ON `vtl_per_analyzes` FOR EACH ROW BEGIN
  INSERT INTO vtl_per_analyzes_a (id, name_bg, name_en, query, title_bg, title_en, mn, mx, step, active, custom) SELECT id, name_bg, name_en, query, title_bg, title_en, mn, mx, step, active, custom from vtl_per_analyzes WHERE OLD.id=id AND custom=1;
END&
SET SQL_MODE=@OLDTMP_SQL_MODE&
DROP TRIGGER IF EXISTS `vtl_per_analyzes_before_update`&
SET @OLDTMP_SQL_MODE=@@SQL_MODE, SQL_MODE='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION'&
CREATE TRIGGER `vtl_per_analyzes_before_update` BEFORE UPDATE ON `vtl_per_analyzes` FOR EACH ROW BEGIN
  INSERT INTO vtl_per_analyzes_a (id, name_bg, name_en, query, title_bg, title_en, mn, mx, step, active, custom) SELECT id, name_bg, name_en, query, title_bg, title_en, mn, mx, step, active, custom from vtl_per_analyzes WHERE OLD.id=id AND custom=1;
END&
SET SQL_MODE=@OLDTMP_SQL_MODE&
