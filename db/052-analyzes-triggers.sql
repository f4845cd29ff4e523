-- The archive triggers of the analyses: before an analysis of the company's own (custom 1) is
-- changed or deleted, its stored row goes to vtl_per_analyzes_a. analyzes embeds this file and
-- at start compares the triggers on vtl_per_analyzes with it; only the installer creates them.
-- The statements end in two slashes, as in every trigger file the programs read.

DELIMITER //

CREATE OR REPLACE TRIGGER `vtl_per_analyzes_before_delete` BEFORE DELETE ON `vtl_per_analyzes` FOR EACH ROW BEGIN
  INSERT INTO vtl_per_analyzes_a (id, name_bg, name_en, query, title_bg, title_en, mn, mx, step, active, custom) SELECT id, name_bg, name_en, query, title_bg, title_en, mn, mx, step, active, custom from vtl_per_analyzes WHERE OLD.id=id AND custom=1;
END//

CREATE OR REPLACE TRIGGER `vtl_per_analyzes_before_update` BEFORE UPDATE ON `vtl_per_analyzes` FOR EACH ROW BEGIN
  INSERT INTO vtl_per_analyzes_a (id, name_bg, name_en, query, title_bg, title_en, mn, mx, step, active, custom) SELECT id, name_bg, name_en, query, title_bg, title_en, mn, mx, step, active, custom from vtl_per_analyzes WHERE OLD.id=id AND custom=1;
END//

DELIMITER ;
