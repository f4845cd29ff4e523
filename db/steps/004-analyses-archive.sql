-- Version 4: the archive of the analyses belongs to the schema
--
-- What and why: vtl_per_analyzes_a, the archive of the earlier versions of the company's own
-- analyses, was made by analyzes at its first start; the suite's account may no longer create
-- tables or triggers, so the installation holds it, as it holds vtl_per_analyzes (step 002).
-- A database where analyzes made it already has this very table and keeps it with its rows;
-- its triggers come with the other triggers after the steps (052-analyzes-triggers.sql).
--
-- It may run again: the table is created only when missing.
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
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
