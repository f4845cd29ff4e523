-- The users table keeps its administrator (id 0: the rights gating, the backup and the
-- document locks know him by that id, and the log-in list by his name) and one user per
-- name, each refused with a text the programs translate. The unique key on the name holds
-- against two writers at once; the trigger names the user. This file follows the seed rows,
-- which name the administrator in the installation's language.

DELIMITER //

CREATE OR REPLACE TRIGGER vtl_users_before_insert BEFORE INSERT ON vtl_users FOR EACH ROW
BEGIN
  DECLARE v_message VARCHAR(255);
  IF EXISTS (SELECT 1 FROM vtl_users WHERE name = NEW.name) THEN
    SET v_message = CONCAT('A user named "', NEW.name, '" already exists.');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_message;
  END IF;
END//

CREATE OR REPLACE TRIGGER vtl_users_before_update BEFORE UPDATE ON vtl_users FOR EACH ROW
BEGIN
  DECLARE v_message VARCHAR(255);
  IF OLD.id = 0 AND (NEW.id <> 0 OR NEW.name <> OLD.name COLLATE utf8mb4_bin) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'The administrator cannot be renamed.';
  END IF;
  IF EXISTS (SELECT 1 FROM vtl_users WHERE name = NEW.name AND id <> OLD.id) THEN
    SET v_message = CONCAT('A user named "', NEW.name, '" already exists.');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_message;
  END IF;
END//

CREATE OR REPLACE TRIGGER vtl_users_before_delete BEFORE DELETE ON vtl_users FOR EACH ROW
IF OLD.id = 0 THEN
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'The administrator cannot be deleted.';
END IF//

DELIMITER ;
