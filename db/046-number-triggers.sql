-- Receipt and protocol headers keep their number in vtl_numbers, as the sales and proforma
-- headers do (040-family-triggers.sql).

DELIMITER //

CREATE OR REPLACE TRIGGER vtl_del_mast_after_insert AFTER INSERT ON vtl_del_mast FOR EACH ROW
CALL vtl_number_change('vtl_del_mast', NULL, NULL, NEW.num, NEW.typ)//

CREATE OR REPLACE TRIGGER vtl_del_mast_after_update AFTER UPDATE ON vtl_del_mast FOR EACH ROW
IF NEW.num <> OLD.num OR NEW.typ <> OLD.typ THEN
  CALL vtl_number_change('vtl_del_mast', OLD.num, OLD.typ, NEW.num, NEW.typ);
END IF//

CREATE OR REPLACE TRIGGER vtl_del_mast_after_delete AFTER DELETE ON vtl_del_mast FOR EACH ROW
CALL vtl_number_change('vtl_del_mast', OLD.num, OLD.typ, NULL, NULL)//

CREATE OR REPLACE TRIGGER vtl_protocol_mast_after_insert AFTER INSERT ON vtl_protocol_mast FOR EACH ROW
CALL vtl_number_change('vtl_protocol_mast', NULL, NULL, NEW.num, NEW.typ)//

CREATE OR REPLACE TRIGGER vtl_protocol_mast_after_update AFTER UPDATE ON vtl_protocol_mast FOR EACH ROW
IF NEW.num <> OLD.num OR NEW.typ <> OLD.typ THEN
  CALL vtl_number_change('vtl_protocol_mast', OLD.num, OLD.typ, NEW.num, NEW.typ);
END IF//

CREATE OR REPLACE TRIGGER vtl_protocol_mast_after_delete AFTER DELETE ON vtl_protocol_mast FOR EACH ROW
CALL vtl_number_change('vtl_protocol_mast', OLD.num, OLD.typ, NULL, NULL)//

DELIMITER ;
