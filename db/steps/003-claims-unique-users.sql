-- Version 3: documents claimed by a token, and one user per name.
--
-- What and why:
-- - claim on the receipt, protocol, sales and proforma headers, with a unique key: a new
--   document is stored under the token of the window that made it (@doc_claim), so a window
--   finds its own new document and no one else's. Existing headers keep NULL (no claim).
-- - vtl_users.name becomes a unique key (utf8mb4_unicode_ci: "Maria", "maria" and "Maria "
--   are one name): the log-in picks a user by name. Users that share a name with one of a
--   lower id are first renamed "<name> (<id>)", so no one is lost and each can still log in
--   under a name the administrator sees; the administrator (id 0) keeps his.
-- - The Users list shows whether a user has a password, sets or resets it, and deletes any
--   user but the administrator (whom the triggers of 083-user-triggers.sql now guard); the
--   definition is changed only while it still holds the text version 2 shipped.
--
-- Every statement may run again: columns and keys are added if missing, a renamed user no
-- longer shares his name, and the key is made only while it is not unique yet.

ALTER TABLE vtl_del_mast
  ADD COLUMN IF NOT EXISTS claim CHAR(32) NULL AFTER paid,
  ADD UNIQUE KEY IF NOT EXISTS vtl_del_mast_claim (claim);
ALTER TABLE vtl_protocol_mast
  ADD COLUMN IF NOT EXISTS claim CHAR(32) NULL AFTER column4,
  ADD UNIQUE KEY IF NOT EXISTS vtl_protocol_mast_claim (claim);
ALTER TABLE vtl_sales_mast
  ADD COLUMN IF NOT EXISTS claim CHAR(32) NULL AFTER proforma,
  ADD UNIQUE KEY IF NOT EXISTS vtl_sales_mast_claim (claim);
ALTER TABLE vtl_prof_mast
  ADD COLUMN IF NOT EXISTS claim CHAR(32) NULL AFTER proforma,
  ADD UNIQUE KEY IF NOT EXISTS vtl_prof_mast_claim (claim);

CREATE TEMPORARY TABLE vtl_step_renamed (id INT NOT NULL PRIMARY KEY)
SELECT a.id FROM vtl_users a WHERE EXISTS (SELECT 1 FROM vtl_users b WHERE b.name = a.name AND b.id < a.id);
UPDATE vtl_users u JOIN vtl_step_renamed r ON r.id = u.id
   SET u.name = CONCAT(LEFT(u.name, 100 - CHAR_LENGTH(CONCAT(' (', u.id, ')'))), ' (', u.id, ')');
DROP TEMPORARY TABLE vtl_step_renamed;

SET @vtl_users_key = IF((SELECT MIN(non_unique) FROM information_schema.statistics
                          WHERE table_schema = DATABASE() AND table_name = 'vtl_users'
                            AND index_name = 'vtl_users_name') = 0,
                        'DO 0',
                        'ALTER TABLE vtl_users DROP KEY IF EXISTS vtl_users_name, ADD UNIQUE KEY vtl_users_name (name)');
PREPARE vtl_step FROM @vtl_users_key;
EXECUTE vtl_step;
DEALLOCATE PREPARE vtl_step;

UPDATE vtl_listdesk
   SET sqlquery = 'select id, name, if(pass = \'\', \'\', \'*****\') as password from vtl_users',
       updquery = 'update vtl_users set name = ifnull(:name, \'\'), pass = case when ifnull(:password, \'\') = \'\' then \'\' when :password = \'*****\' then pass else :password end where id = :id',
       delquery = 'delete from vtl_users where id = :id',
       capt_en = 'Id;Name;Password', capt_bg = 'Код;Име;Парола', siz = '60;250;100', readonly = '1;0;0',
       vis = '1;1;1', search = ';;'
 WHERE id = 8 AND sqlquery = 'select id, name from vtl_users'
   AND updquery = 'update vtl_users set name = ifnull(:name, \'\') where id = :id'
   AND delquery = 'delete from vtl_users where id = :id and id > 0'
   AND capt_en = 'Id;Name' AND capt_bg = 'Код;Име' AND siz = '60;250' AND readonly = '1;0' AND vis = '1;1'
   AND search = ';';
