-- What the programs compare with the triggers they rely on. The suite's account holds no
-- TRIGGER privilege and so sees no trigger in information_schema; this procedure runs with
-- its definer's rights (the installer's) and gives, for one table of this database, each
-- trigger's name, timing, event, mode and a SHA-256 hash of its body, never the body itself.

DELIMITER //

CREATE OR REPLACE PROCEDURE vtl_triggers_of(IN p_table VARCHAR(64))
SQL SECURITY DEFINER
READS SQL DATA
SELECT trigger_name AS name, action_timing AS timing, event_manipulation AS event, sql_mode,
       SHA2(action_statement, 256) AS body_hash
  FROM information_schema.triggers
 WHERE trigger_schema = DATABASE() AND event_object_table = p_table
 ORDER BY action_timing, event_manipulation, action_order//

DELIMITER ;
