-- Stock triggers of warehouse receipt lines. The installer runs this script, its statements
-- ending in two slashes, and receipt runs it at every start: the mode first, then each trigger
-- whose definition in the database differs from its statement here. CREATE OR REPLACE swaps a
-- trigger in one statement, so a line written meanwhile never misses its trigger. Triggers
-- keep the mode they were created under: the one scripts/db-install pins for every routine.
-- A line goes only when nothing depends on it: no sales line took from its batch and no
-- correction names it; then its value leaves the header as the insert brought it in. A sales
-- line carries the item of the batch it took from, so the item's index finds them.
-- A received line's quantity stays above 0 and is never lowered below what left its batch
-- (sold or returned): the batch would hold goods no receipt brought in. A correction line
-- (num_c names the corrected line) keeps its own rules: it never holds stock.
SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'//
CREATE OR REPLACE TRIGGER `vtl_del_det_before_insert` BEFORE INSERT ON `vtl_del_det` FOR EACH ROW BEGIN
set new.vat:=round(new.price_dis*new.vat_per/100,6);
if new.quantity>0 then set new.quantity_rem:=new.quantity; end if;
if new.exp_date<CURDATE() AND NEW.exp_date<>'0000-00-00' then set new.exp_date:=curdate(); end if;
update vtl_del_mast set items=items+1, total=total+round(new.quantity*(new.price_pur-new.price_pur*new.disc_per/100)*(1+new.vat_per/100),2) where num=new.num and typ=new.typ;
END//
CREATE OR REPLACE TRIGGER `vtl_del_det_before_update` BEFORE UPDATE ON `vtl_del_det` FOR EACH ROW BEGIN
declare v_change decimal(15,2);
declare v_message varchar(200);
if NEW.exp_date<'2000-01-01' or NEW.exp_date is null then set new.exp_date:='0000-00-00'; end if;
if old.price_pur<>new.price_pur or old.disc_per<>new.disc_per then set new.price_dis:=new.price_pur-new.price_pur*new.disc_per/100; end if;
if old.price_pur<>new.price_pur or old.oc_per<>new.oc_per then set new.price_sal:=new.price_pur*(1+new.oc_per/100); end if;
if old.price_sal<>new.price_sal then set new.oc_per:=if(new.price_pur<>0,(new.price_sal/new.price_pur -1) *100,0); end if;
if old.price_dis<>new.price_dis then set new.disc_per:=if(new.price_pur<>0,(new.price_pur-new.price_dis) *100/new.price_pur,0); end if;
set new.vat:=round(new.price_dis*new.vat_per/100,6);
if old.quantity<>new.quantity and old.num_c=0 then
if not (new.quantity>0) then signal sqlstate '45000' set message_text='The quantity of a line must be above 0.'; end if;
if new.quantity<old.quantity and new.quantity<old.quantity-old.quantity_rem then
set v_message:=concat('The line of item ', old.id, ' cannot go below ', old.quantity-old.quantity_rem, ': that much of its batch was sold or returned.');
signal sqlstate '45000' set message_text=v_message;
end if;
set new.quantity_rem:=old.quantity_rem+new.quantity-old.quantity;
elseif old.quantity<>new.quantity and new.quantity>0 then
if new.quantity_rem<old.quantity-new.quantity then set new.quantity:=old.quantity-old.quantity_rem; end if;
if new.quantity_rem>=old.quantity-new.quantity then set new.quantity_rem:=old.quantity_rem+new.quantity-old.quantity; end if;
end if;
set v_change:=round(new.quantity*(new.price_pur-new.price_pur*new.disc_per/100)*(1+new.vat_per/100),2)-round(old.quantity*(old.price_pur-old.price_pur*old.disc_per/100)*(1+old.vat_per/100),2);
if v_change<>0 then update vtl_del_mast set total=total+v_change where num=new.num and typ=new.typ; end if;
if new.quantity<0 then set new.quantity_rem:=0; end if;
END//
CREATE OR REPLACE TRIGGER `vtl_del_det_before_delete` BEFORE DELETE ON `vtl_del_det` FOR EACH ROW BEGIN
declare v_sold, v_corrected int;
declare v_message varchar(200);
select count(*) into v_sold from vtl_sales_det force index (vtl_sales_det_item) where id=old.id and key_del=old.pkey;
select count(*) into v_corrected from vtl_del_det force index (vtl_del_det_corrected) where num_c=old.pkey;
if v_sold>0 then
set v_message:=concat('The line of item ', old.id, ' cannot be deleted: goods of its batch were sold.');
signal sqlstate '45000' set message_text=v_message;
end if;
if v_corrected>0 then
set v_message:=concat('The line of item ', old.id, ' cannot be deleted: a correction names it.');
signal sqlstate '45000' set message_text=v_message;
end if;
update vtl_del_mast set items=items-1, total=total-vtl_line_value(old.quantity, old.price_pur, old.disc_per, old.vat_per) where num=old.num and typ=old.typ;
END//
