-- List definitions of listdesk: the master lists with English and Bulgarian captions.
-- Key columns of other lists (measure, manufacturer, group) are set by look-up and are
-- never written by the update statements; the rows with id 0 that new rows point to
-- cannot be deleted. The insert statements take the row's values, so a row typed into
-- the grid's new line is stored as typed and Add stores an empty one. No column may read
-- NULL: the editor filters every column with LIKE once the list has been reopened. The
-- names of other lists come in by left joins (the foreign keys guarantee the rows), which
-- keep the list's own table first: the server reads it once, without a temporary table.

INSERT INTO vtl_listdesk (id, name_en, name_bg, activated, sqlquery, insquery, updquery, delquery,
                          orderby, orderasc, capt_en, capt_bg, siz, readonly, vis, search) VALUES
(1, 'Counterparties', 'Контрагенти', 1,
 'select vtl_cp.id, vtl_cp.name, vtl_cp.reg_n, vtl_cp.vat_n, vtl_cp.address, vtl_cp.adr_del, vtl_cp.person, vtl_cp.tel, vtl_cp.email, vtl_cp.barcode, vtl_cp.disc_per, vtl_grp_cp.name as grp_name, vtl_cp.grp from vtl_cp left join vtl_grp_cp on vtl_grp_cp.id = vtl_cp.grp where vtl_cp.id > 0',
 'insert into vtl_cp (name, reg_n, vat_n, address, adr_del, person, tel, email, barcode, disc_per) values (ifnull(:name, ''''), ifnull(:reg_n, ''''), ifnull(:vat_n, ''''), ifnull(:address, ''''), ifnull(:adr_del, ''''), ifnull(:person, ''''), ifnull(:tel, ''''), ifnull(:email, ''''), ifnull(:barcode, ''''), ifnull(:disc_per, 0))',
 'update vtl_cp set name = ifnull(:name, ''''), reg_n = ifnull(:reg_n, ''''), vat_n = ifnull(:vat_n, ''''), address = ifnull(:address, ''''), adr_del = ifnull(:adr_del, ''''), person = ifnull(:person, ''''), tel = ifnull(:tel, ''''), email = ifnull(:email, ''''), barcode = ifnull(:barcode, ''''), disc_per = ifnull(:disc_per, 0) where id = :id',
 'delete from vtl_cp where id = :id and id > 0',
 '2', 'asc',
 'Id;Name;Reg. No;VAT No;Address;Delivery address;Contact person;Phone;E-mail;Barcode;Disc%;Group;Group Id',
 'Код;Наименование;ЕИК;ДДС номер;Адрес;Адрес на доставка;МОЛ;Телефон;E-mail;Баркод;ТО%;Група;Код група',
 '60;250;100;110;220;220;150;110;160;110;60;150;60',
 '1;0;0;0;0;0;0;0;0;0;0;1;1',
 '1;1;1;1;1;1;1;1;1;1;1;1;0',
 ';;;;;;;;;;;vtl_cp,grp,id,id,vtl_grp_cp,id,name;'),

(2, 'Items', 'Стоки', 1,
 'select vtl_items.id, vtl_items.name, vtl_items.barcode, vtl_items.price, vtl_items.isservice, vtl_items.min_quantity, vtl_measures.name as measure_name, vtl_manuf.name as manuf_name, vtl_grp_it.name as grp_name, vtl_items.measure, vtl_items.manuf, vtl_items.grp from vtl_items left join vtl_measures on vtl_measures.id = vtl_items.measure left join vtl_manuf on vtl_manuf.id = vtl_items.manuf left join vtl_grp_it on vtl_grp_it.id = vtl_items.grp where vtl_items.id > 0',
 'insert into vtl_items (name, barcode, price, isservice, min_quantity) values (ifnull(:name, ''''), ifnull(:barcode, ''''), ifnull(:price, 0), if(:isservice = 1, 1, 0), ifnull(:min_quantity, 0))',
 'update vtl_items set name = ifnull(:name, ''''), barcode = ifnull(:barcode, ''''), price = ifnull(:price, 0), isservice = if(:isservice = 1, 1, 0), min_quantity = ifnull(:min_quantity, 0) where id = :id',
 'delete from vtl_items where id = :id and id > 0',
 '2', 'asc',
 'Id;Name;Barcode;Price;Service (1/0);Min. quantity;Measure;Manufacturer;Group;Measure Id;Manufacturer Id;Group Id',
 'Код;Наименование;Баркод;Цена;Услуга (1/0);Мин. наличност;Мярка;Производител;Група;Код мярка;Код производител;Код група',
 '60;300;120;80;100;125;80;180;150;60;60;60',
 '1;0;0;0;0;0;1;1;1;1;1;1',
 '1;1;1;1;1;1;1;1;1;0;0;0',
 ';;;;;;vtl_items,measure,id,id,vtl_measures,id,name;vtl_items,manuf,id,id,vtl_manuf,id,name;vtl_items,grp,id,id,vtl_grp_it,id,name;;;'),

(3, 'Measures', 'Мерки', 1,
 'select id, name from vtl_measures',
 'insert into vtl_measures (name) values (ifnull(:name, ''''))',
 'update vtl_measures set name = ifnull(:name, '''') where id = :id',
 'delete from vtl_measures where id = :id and id > 0',
 '1', 'asc', 'Id;Name', 'Код;Наименование', '60;200', '1;0', '1;1', ';'),

(4, 'Manufacturers', 'Производители', 1,
 'select id, name from vtl_manuf',
 'insert into vtl_manuf (name) values (ifnull(:name, ''''))',
 'update vtl_manuf set name = ifnull(:name, '''') where id = :id',
 'delete from vtl_manuf where id = :id and id > 0',
 '2', 'asc', 'Id;Name', 'Код;Наименование', '60;300', '1;0', '1;1', ';'),

(5, 'Item groups', 'Групи стоки', 1,
 'select id, name from vtl_grp_it',
 'insert into vtl_grp_it (name) values (ifnull(:name, ''''))',
 'update vtl_grp_it set name = ifnull(:name, '''') where id = :id',
 'delete from vtl_grp_it where id = :id and id > 0',
 '2', 'asc', 'Id;Name', 'Код;Наименование', '60;300', '1;0', '1;1', ';'),

(6, 'Counterparty groups', 'Групи контрагенти', 1,
 'select id, name from vtl_grp_cp',
 'insert into vtl_grp_cp (name) values (ifnull(:name, ''''))',
 'update vtl_grp_cp set name = ifnull(:name, '''') where id = :id',
 'delete from vtl_grp_cp where id = :id and id > 0',
 '2', 'asc', 'Id;Name', 'Код;Наименование', '60;300', '1;0', '1;1', ';'),

(7, 'Payment types', 'Видове плащания', 1,
 'select id, name from vtl_type_pay',
 'insert into vtl_type_pay (name) values (ifnull(:name, ''''))',
 'update vtl_type_pay set name = ifnull(:name, '''') where id = :id',
 'delete from vtl_type_pay where id = :id and id > 0',
 '1', 'asc', 'Id;Name', 'Код;Наименование', '60;250', '1;0', '1;1', ';'),

(8, 'Users', 'Потребители', 1,
 'select id, name, if(pass = '''', '''', ''*****'') as password from vtl_users',
 'insert into vtl_users (name) values (ifnull(:name, ''''))',
 'update vtl_users set name = ifnull(:name, ''''), pass = case when ifnull(:password, '''') = '''' then '''' when :password = ''*****'' then pass else :password end where id = :id',
 'delete from vtl_users where id = :id',
 '1', 'asc', 'Id;Name;Password', 'Код;Име;Парола', '60;250;100', '1;0;0', '1;1;1', ';;'),

(9, 'Incomes / expenses', 'Приходи / разходи', 1,
 'select id, name from vtl_exp',
 'insert into vtl_exp (name) values (ifnull(:name, ''''))',
 'update vtl_exp set name = ifnull(:name, '''') where id = :id',
 'delete from vtl_exp where id = :id and id > 0',
 '2', 'asc', 'Id;Name', 'Код;Наименование', '60;300', '1;0', '1;1', ';');
