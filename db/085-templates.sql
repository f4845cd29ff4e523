-- Print templates of printdock: one row of vtl_reports per report id and language (en, bg),
-- for every Print, Preview and Pick List of the modules. Both languages are installed
-- whatever --lang says: printdock picks the row of the language in config.ini.
--
-- The templates are written once per layout with {captions} in them; each row gets the
-- captions of its language: first those of its report id, then the common ones. The
-- queries read the user variables of the request: @num and @typ (documents), @idcp
-- (payments). The format of the template text is described in docs/printing.md.

CREATE TEMPORARY TABLE tpl_layout (
  layout VARCHAR(20) NOT NULL PRIMARY KEY,
  report LONGTEXT NOT NULL,
  sql1 MEDIUMTEXT NOT NULL,
  sql2 MEDIUMTEXT NOT NULL
);

-- id: the report id; proforma: its queries read the proforma tables; print, preview,
-- copies, vis: what printdock does with "-a 1".
CREATE TEMPORARY TABLE tpl_report (
  id INT NOT NULL PRIMARY KEY,
  layout VARCHAR(20) NOT NULL,
  proforma TINYINT NOT NULL DEFAULT 0,
  name_en VARCHAR(255) NOT NULL,
  name_bg VARCHAR(255) NOT NULL,
  copies INT NOT NULL DEFAULT 1,
  print INT NOT NULL,
  preview INT NOT NULL,
  vis INT NOT NULL DEFAULT 0
);

-- Captions: id NULL for every report, else for that report id only.
CREATE TEMPORARY TABLE tpl_caption (
  id INT NULL,
  name VARCHAR(40) NOT NULL,
  en TEXT NOT NULL,
  bg TEXT NOT NULL
);

-- Pieces the layouts share.
SET @tpl_page = '<page size="A4" orientation="portrait" left="15" top="12" right="12" bottom="12"/>';

-- Company, number and date, the title and a reference line (corrections).
SET @tpl_heading = '
  <text x="0" y="0" w="110" h="7" size="13" bold="1" color="#1f3a5a">[frDBDataSet1.co_name]</text>
  <text x="0" y="7" w="110" h="4.5" size="8" color="#4a5560">[frDBDataSet1.co_address]</text>
  <text x="0" y="11.5" w="110" h="4.5" size="8" color="#4a5560">{tel}: [frDBDataSet1.co_tel]</text>
  <text x="113" y="0" w="70" h="7" size="12" bold="1" align="right">{no} [frDBDataSet1.num:0000000000]</text>
  <text x="113" y="7" w="70" h="5" size="9" align="right">{date}: [frDBDataSet1.dat:yyyy-mm-dd]</text>
  <line x1="0" y1="17.5" x2="183" y2="17.5" width="0.5" color="#1f3a5a"/>
  <text x="0" y="19.5" w="183" h="10" size="18" bold="1" align="center" valign="center" color="#1f3a5a">{title}</text>
  <text x="0" y="29.5" w="183" h="5" size="9" italic="1" align="center">{reference}</text>';

-- Two party boxes: p1_ on the left, p2_ on the right.
SET @tpl_box = '
  <rect x="{bx}" y="36" w="89" h="37" width="0.25" color="#8795a3"/>
  <text x="{bx}" y="36" w="89" h="6" size="8" bold="1" valign="center" bg="#e3e9ef" color="#1f3a5a">{caption}</text>
  <text x="{bx1}" y="43" w="87" h="5.5" size="10" bold="1">[frDBDataSet1.{p}_name]</text>
  <text x="{bx1}" y="48.5" w="87" h="5" size="8.5">[frDBDataSet1.{p}_address]</text>
  <text x="{bx1}" y="53.5" w="24" h="4.8" size="8.5" color="#4a5560">{reg_no}:</text>
  <text x="{bx2}" y="53.5" w="63" h="4.8" size="8.5">[frDBDataSet1.{p}_reg_n]</text>
  <text x="{bx1}" y="58.3" w="24" h="4.8" size="8.5" color="#4a5560">{vat_no}:</text>
  <text x="{bx2}" y="58.3" w="63" h="4.8" size="8.5">[frDBDataSet1.{p}_vat_n]</text>
  <text x="{bx1}" y="63.1" w="24" h="4.8" size="8.5" color="#4a5560">{manager}:</text>
  <text x="{bx2}" y="63.1" w="63" h="4.8" size="8.5">[frDBDataSet1.{p}_person]</text>
  <text x="{bx1}" y="67.9" w="24" h="4.8" size="8.5" color="#4a5560">{tel}:</text>
  <text x="{bx2}" y="67.9" w="63" h="4.8" size="8.5">[frDBDataSet1.{p}_tel]</text>';
SET @tpl_boxes = CONCAT(
  REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(@tpl_box, '{bx}', '0'), '{bx1}', '1'), '{bx2}', '25'), '{p}', 'p1'), '{caption}', '{party1}'),
  REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(@tpl_box, '{bx}', '94'), '{bx1}', '95'), '{bx2}', '119'), '{p}', 'p2'), '{caption}', '{party2}'));

-- Page footers: document, page total of the lines' amounts (or none), page N of M.
SET @tpl_footer = '
  <band type="pagefooter" height="10">
    <line x1="0" y1="1" x2="183" y2="1" width="0.2" color="#8795a3"/>
    <text x="0" y="2.5" w="75" h="5" size="7.5" color="#4a5560">{title} {no} [frDBDataSet1.num:0000000000] / [frDBDataSet1.dat:yyyy-mm-dd]</text>
    <text x="75" y="2.5" w="70" h="5" size="7.5" align="center">{page_total_text}</text>
    <text x="145" y="2.5" w="38" h="5" size="7.5" align="right">{page} [PAGE#] {of} [TOTALPAGES]</text>
  </band>';
SET @tpl_page_total = '{page_total}: [SUM(frDBDataSet2.amount, page):#,##0.00]';

-- Column captions and cells: frame, colours and size shared by every lines table.
SET @th = 'h="7" size="8" bold="1" align="center" valign="center" wrap="1" frame="1" bg="#dde4ec"';
SET @td = 'h="5.5" size="8.5" valign="center" frame="lrb"';
SET @td8 = 'h="5.5" size="8" valign="center" frame="lrb"';

-- Two signature lines with their captions below; {sy} is the height of the lines.
SET @tpl_signatures = '
    <line x1="0" y1="{sy}" x2="70" y2="{sy}" width="0.2"/>
    <text x="0" y="{sy1}" w="70" h="5" size="8" align="center" color="#4a5560">{sign1}</text>
    <line x1="113" y1="{sy}" x2="183" y2="{sy}" width="0.2"/>
    <text x="113" y="{sy1}" w="70" h="5" size="8" align="center" color="#4a5560">{sign2}</text>';
-- The name of the user who made the document, above the line on the left.
SET @tpl_issuer = '
    <text x="0" y="{ny}" w="70" h="5" size="8.5" align="center">[frDBDataSet1.user_name]</text>';

-- Tax base, VAT and total on the right of a summary band, payment and due date on its left.
SET @tpl_totals = '
    <text x="118" y="3" w="37" h="6" size="9" valign="center" frame="1">{tax_base}</text>
    <text x="155" y="3" w="28" h="6" size="9" align="right" valign="center" frame="1">[frDBDataSet1.net:#,##0.00]</text>
    <text x="118" y="9" w="37" h="6" size="9" valign="center" frame="1">{vat_amount}</text>
    <text x="155" y="9" w="28" h="6" size="9" align="right" valign="center" frame="1">[frDBDataSet1.vat:#,##0.00]</text>
    <text x="118" y="15" w="37" h="8" size="11" bold="1" valign="center" frame="1" bg="#dde4ec">{total}</text>
    <text x="155" y="15" w="28" h="8" size="11" bold="1" align="right" valign="center" frame="1" bg="#dde4ec">[frDBDataSet1.total:#,##0.00]</text>
    <text x="0" y="3" w="30" h="5" size="8.5" color="#4a5560">{payment}:</text>
    <text x="30" y="3" w="82" h="5" size="8.5">[frDBDataSet1.pay_name]</text>
    <text x="0" y="8" w="30" h="5" size="8.5" color="#4a5560">{due_date}:</text>
    <text x="30" y="8" w="82" h="5" size="8.5">[frDBDataSet1.dat_cash:yyyy-mm-dd]</text>';

-- Sales documents: invoices, proformas, sales receipts and their corrections.
INSERT INTO tpl_layout (layout, report, sql1, sql2) VALUES ('sales', CONCAT(
'<report version="1" name="{name}">
  ', @tpl_page, '
  <band type="title" height="76">', @tpl_heading, @tpl_boxes, '
  </band>
  <band type="pageheader" height="7">
    <text x="0" y="0" w="9" ', @th, '>{col_no}</text>
    <text x="9" y="0" w="72" ', @th, '>{col_item}</text>
    <text x="81" y="0" w="13" ', @th, '>{col_unit}</text>
    <text x="94" y="0" w="20" ', @th, '>{col_qty}</text>
    <text x="114" y="0" w="20" ', @th, '>{col_price}</text>
    <text x="134" y="0" w="14" ', @th, '>{col_disc}</text>
    <text x="148" y="0" w="13" ', @th, '>{col_vat}</text>
    <text x="161" y="0" w="22" ', @th, '>{col_amount}</text>
  </band>
  <band type="detail" height="5.5" dataset="frDBDataSet2">
    <text x="0" y="0" w="9" ', @td, ' align="right">[LINE#]</text>
    <text x="9" y="0" w="72" ', @td, ' wrap="1">[frDBDataSet2.name]</text>
    <text x="81" y="0" w="13" ', @td, ' align="center">[frDBDataSet2.measure]</text>
    <text x="94" y="0" w="20" ', @td, ' align="right">[frDBDataSet2.quantity:#,##0.000]</text>
    <text x="114" y="0" w="20" ', @td, ' align="right">[frDBDataSet2.price:#,##0.00##]</text>
    <text x="134" y="0" w="14" ', @td, ' align="right">[frDBDataSet2.disc_per:0.##]</text>
    <text x="148" y="0" w="13" ', @td, ' align="right">[frDBDataSet2.vat_per:0.##]</text>
    <text x="161" y="0" w="22" ', @td, ' align="right">[frDBDataSet2.amount:#,##0.00]</text>
  </band>
  <band type="summary" height="53">', @tpl_totals, '
    <text x="0" y="13" w="30" h="5" size="8.5" color="#4a5560">{bank}:</text>
    <text x="30" y="13" w="82" h="5" size="8.5">[frDBDataSet1.b_name]</text>
    <text x="0" y="18" w="30" h="5" size="8.5" color="#4a5560">IBAN / BIC:</text>
    <text x="30" y="18" w="82" h="5" size="8.5">[frDBDataSet1.b_acc] / [frDBDataSet1.b_id]</text>
    <text x="0" y="25" w="112" h="5" size="8.5" wrap="1">[frDBDataSet1.remark]</text>
    <text x="0" y="30" w="112" h="5" size="8.5" italic="1" wrap="1">[frDBDataSet1.remark_vat]</text>',
    REPLACE(REPLACE(@tpl_signatures, '{sy1}', '47'), '{sy}', '46'), REPLACE(@tpl_issuer, '{ny}', '40.5'), '
  </band>', REPLACE(@tpl_footer, '{page_total_text}', @tpl_page_total), '
</report>'),
'select m.num, m.typ, m.dat, m.dat_cash, m.total, m.paid, m.remark, m.remark_vat, m.num_c, o.dat as ref_dat,
  ifnull(n.net, 0) as net, m.total - ifnull(n.net, 0) as vat, p.name as pay_name, u.name as user_name,
  co.name as co_name, co.address as co_address, co.tel as co_tel, co.b_name, co.b_acc, co.b_id,
  co.name as p1_name, co.address as p1_address, co.reg_n as p1_reg_n, co.vat_n as p1_vat_n, co.person as p1_person, co.tel as p1_tel,
  cp.name as p2_name, cp.address as p2_address, cp.reg_n as p2_reg_n, cp.vat_n as p2_vat_n, cp.person as p2_person, cp.tel as p2_tel
from vtl_sales_mast m
join vtl_cp cp on cp.id = m.id_cp
join vtl_type_pay p on p.id = m.type_pay
join vtl_users u on u.id = m.usr
cross join vtl_company co
left join (select num, typ, sum(round(quantity * (price - disc), 2)) as net from vtl_sales_det
           where num = @num and typ = @typ group by num, typ) n on n.num = m.num and n.typ = m.typ
left join vtl_sales_mast o on o.num = m.num_c and o.typ = m.typ - 1 and m.num_c <> 0
where m.num = @num and m.typ = @typ',
'select d.pkey, if(d.name = '''', i.name, d.name) as name, ms.name as measure, d.quantity, d.price, d.disc_per, d.vat_per,
  round(d.quantity * (d.price - d.disc), 2) as amount
from vtl_sales_det d
join vtl_items i on i.id = d.id
join vtl_measures ms on ms.id = i.measure
where d.num = @num and d.typ = @typ
order by d.pkey');

-- Warehouse receipts and their corrections: the supplier on the left.
INSERT INTO tpl_layout (layout, report, sql1, sql2) VALUES ('receipt', CONCAT(
'<report version="1" name="{name}">
  ', @tpl_page, '
  <band type="title" height="82">', @tpl_heading, @tpl_boxes, '
    <text x="0" y="75" w="183" h="5" size="8.5">{supplier_invoice}: [frDBDataSet1.num_i] / [frDBDataSet1.dat_i:yyyy-mm-dd]</text>
  </band>
  <band type="pageheader" height="7">
    <text x="0" y="0" w="8" ', @th, '>{col_no}</text>
    <text x="8" y="0" w="46" ', @th, '>{col_item}</text>
    <text x="54" y="0" w="13" ', @th, '>{col_unit}</text>
    <text x="67" y="0" w="17" ', @th, '>{col_qty}</text>
    <text x="84" y="0" w="18" ', @th, '>{col_price}</text>
    <text x="102" y="0" w="11" ', @th, '>{col_disc}</text>
    <text x="113" y="0" w="18" ', @th, '>{col_net_price}</text>
    <text x="131" y="0" w="12" ', @th, '>{col_vat}</text>
    <text x="143" y="0" w="21" ', @th, '>{col_amount}</text>
    <text x="164" y="0" w="19" ', @th, '>{col_expiry}</text>
  </band>
  <band type="detail" height="5.5" dataset="frDBDataSet2">
    <text x="0" y="0" w="8" ', @td8, ' align="right">[LINE#]</text>
    <text x="8" y="0" w="46" ', @td8, ' wrap="1">[frDBDataSet2.name]</text>
    <text x="54" y="0" w="13" ', @td8, ' align="center">[frDBDataSet2.measure]</text>
    <text x="67" y="0" w="17" ', @td8, ' align="right">[frDBDataSet2.quantity:#,##0.000]</text>
    <text x="84" y="0" w="18" ', @td8, ' align="right">[frDBDataSet2.price_pur:#,##0.00##]</text>
    <text x="102" y="0" w="11" ', @td8, ' align="right">[frDBDataSet2.disc_per:0.##]</text>
    <text x="113" y="0" w="18" ', @td8, ' align="right">[frDBDataSet2.price_dis:#,##0.00##]</text>
    <text x="131" y="0" w="12" ', @td8, ' align="right">[frDBDataSet2.vat_per:0.##]</text>
    <text x="143" y="0" w="21" ', @td8, ' align="right">[frDBDataSet2.amount:#,##0.00]</text>
    <text x="164" y="0" w="19" ', @td8, ' align="center">[frDBDataSet2.exp_date:yyyy-mm-dd]</text>
  </band>
  <band type="summary" height="48">', @tpl_totals, '
    <text x="0" y="14" w="112" h="5" size="8.5" wrap="1">[frDBDataSet1.remark]</text>',
    REPLACE(REPLACE(@tpl_signatures, '{sy1}', '39'), '{sy}', '38'),
    REPLACE(REPLACE(@tpl_issuer, '{ny}', '32.5'), 'x="0"', 'x="113"'), '
  </band>', REPLACE(@tpl_footer, '{page_total_text}', @tpl_page_total), '
</report>'),
'select m.num, m.typ, m.dat, m.dat_cash, m.total, m.remark, m.num_c, m.num_i, m.dat_i, o.dat as ref_dat,
  ifnull(n.net, 0) as net, m.total - ifnull(n.net, 0) as vat, p.name as pay_name, u.name as user_name,
  co.name as co_name, co.address as co_address, co.tel as co_tel,
  cp.name as p1_name, cp.address as p1_address, cp.reg_n as p1_reg_n, cp.vat_n as p1_vat_n, cp.person as p1_person, cp.tel as p1_tel,
  co.name as p2_name, co.address as p2_address, co.reg_n as p2_reg_n, co.vat_n as p2_vat_n, co.person as p2_person, co.tel as p2_tel
from vtl_del_mast m
join vtl_cp cp on cp.id = m.id_cp
join vtl_type_pay p on p.id = m.type_pay
join vtl_users u on u.id = m.usr
cross join vtl_company co
left join (select num, typ, sum(round(quantity * price_dis, 2)) as net from vtl_del_det
           where num = @num and typ = @typ group by num, typ) n on n.num = m.num and n.typ = m.typ
left join vtl_del_mast o on o.num = m.num_c and o.typ = m.typ - 1 and m.num_c <> 0
where m.num = @num and m.typ = @typ',
'select d.pkey, i.name, ms.name as measure, d.quantity, d.price_pur, d.disc_per, d.price_dis, d.vat_per,
  round(d.quantity * d.price_dis, 2) as amount, d.exp_date
from vtl_del_det d
join vtl_items i on i.id = d.id
join vtl_measures ms on ms.id = i.measure
where d.num = @num and d.typ = @typ
order by d.pkey');

-- Protocols: the four column captions are the protocol's own.
INSERT INTO tpl_layout (layout, report, sql1, sql2) VALUES ('protocol', CONCAT(
'<report version="1" name="{name}">
  ', @tpl_page, '
  <band type="title" height="76">', @tpl_heading, @tpl_boxes, '
  </band>
  <band type="pageheader" height="7">
    <text x="0" y="0" w="9" ', @th, '>{col_no}</text>
    <text x="9" y="0" w="62" ', @th, '>[frDBDataSet1.column1]</text>
    <text x="71" y="0" w="38" ', @th, '>[frDBDataSet1.column2]</text>
    <text x="109" y="0" w="24" ', @th, '>[frDBDataSet1.column3]</text>
    <text x="133" y="0" w="26" ', @th, '>[frDBDataSet1.column4]</text>
    <text x="159" y="0" w="24" ', @th, '>{col_price}</text>
  </band>
  <band type="detail" height="5.5" dataset="frDBDataSet2">
    <text x="0" y="0" w="9" ', @td, ' align="right">[LINE#]</text>
    <text x="9" y="0" w="62" ', @td, ' wrap="1">[frDBDataSet2.column1]</text>
    <text x="71" y="0" w="38" ', @td, ' wrap="1">[frDBDataSet2.column2]</text>
    <text x="109" y="0" w="24" ', @td, ' wrap="1">[frDBDataSet2.column3]</text>
    <text x="133" y="0" w="26" ', @td, ' wrap="1">[frDBDataSet2.column4]</text>
    <text x="159" y="0" w="24" ', @td, ' align="right">[frDBDataSet2.amount:#,##0.00]</text>
  </band>
  <band type="summary" height="40">
    <text x="118" y="3" w="37" h="8" size="11" bold="1" valign="center" frame="1" bg="#dde4ec">{total}</text>
    <text x="155" y="3" w="28" h="8" size="11" bold="1" align="right" valign="center" frame="1" bg="#dde4ec">[frDBDataSet1.total:#,##0.00]</text>
    <text x="0" y="3" w="112" h="5" size="8.5" wrap="1">[frDBDataSet1.remark]</text>',
    REPLACE(REPLACE(@tpl_signatures, '{sy1}', '31'), '{sy}', '30'), '
  </band>', REPLACE(@tpl_footer, '{page_total_text}', @tpl_page_total), '
</report>'),
'select m.num, m.typ, m.dat, m.total, m.remark, m.column1, m.column2, m.column3, m.column4, u.name as user_name,
  co.name as co_name, co.address as co_address, co.tel as co_tel,
  co.name as p1_name, co.address as p1_address, co.reg_n as p1_reg_n, co.vat_n as p1_vat_n, co.person as p1_person, co.tel as p1_tel,
  cp.name as p2_name, cp.address as p2_address, cp.reg_n as p2_reg_n, cp.vat_n as p2_vat_n, cp.person as p2_person, cp.tel as p2_tel
from vtl_protocol_mast m
join vtl_cp cp on cp.id = m.id_cp
join vtl_users u on u.id = m.usr
cross join vtl_company co
where m.num = @num and m.typ = @typ',
'select d.pkey, d.column1, d.column2, d.column3, d.column4, d.price as amount
from vtl_protocol_det d
where d.num = @num and d.typ = @typ
order by d.pkey');

-- Stock lists without prices: wastage and the pick lists of sales documents.
SET @tpl_stock_heading = '
  <text x="0" y="0" w="110" h="7" size="13" bold="1" color="#1f3a5a">[frDBDataSet1.co_name]</text>
  <text x="0" y="7" w="110" h="4.5" size="8" color="#4a5560">[frDBDataSet1.co_address]</text>
  <text x="113" y="0" w="70" h="7" size="12" bold="1" align="right">{no} [frDBDataSet1.num:0000000000]</text>
  <text x="113" y="7" w="70" h="5" size="9" align="right">{date}: [frDBDataSet1.dat:yyyy-mm-dd]</text>
  <line x1="0" y1="13.5" x2="183" y2="13.5" width="0.5" color="#1f3a5a"/>
  <text x="0" y="15.5" w="183" h="10" size="18" bold="1" align="center" valign="center" color="#1f3a5a">{title}</text>
  <text x="0" y="25.5" w="183" h="5" size="9" italic="1" align="center">{reference}</text>
  <text x="0" y="32" w="183" h="5.5" size="10" bold="1">{party_line}</text>
  <text x="0" y="37.5" w="183" h="5" size="9">{detail_line}</text>';
INSERT INTO tpl_layout (layout, report, sql1, sql2) VALUES ('stock', CONCAT(
'<report version="1" name="{name}">
  ', @tpl_page, '
  <band type="title" height="45">', @tpl_stock_heading, '
  </band>
  <band type="pageheader" height="7">
    <text x="0" y="0" w="9" ', @th, '>{col_no}</text>
    <text x="9" y="0" w="15" ', @th, '>{col_code}</text>
    <text x="24" y="0" w="74" ', @th, '>{col_item}</text>
    <text x="98" y="0" w="31" ', @th, '>{col_barcode}</text>
    <text x="129" y="0" w="14" ', @th, '>{col_unit}</text>
    <text x="143" y="0" w="20" ', @th, '>{col_qty}</text>
    <text x="163" y="0" w="20" ', @th, '>{col_check}</text>
  </band>
  <band type="detail" height="6.5" dataset="frDBDataSet2">
    <text x="0" y="0" w="9" h="6.5" size="8.5" valign="center" frame="lrb" align="right">[LINE#]</text>
    <text x="9" y="0" w="15" h="6.5" size="8.5" valign="center" frame="lrb" align="right">[frDBDataSet2.id]</text>
    <text x="24" y="0" w="74" h="6.5" size="8.5" valign="center" frame="lrb" wrap="1">[frDBDataSet2.name]</text>
    <text x="98" y="0" w="31" h="6.5" size="8.5" valign="center" frame="lrb" align="center">[frDBDataSet2.barcode]</text>
    <text x="129" y="0" w="14" h="6.5" size="8.5" valign="center" frame="lrb" align="center">[frDBDataSet2.measure]</text>
    <text x="143" y="0" w="20" h="6.5" size="9" bold="1" valign="center" frame="lrb" align="right">[frDBDataSet2.quantity:#,##0.000]</text>
    <text x="163" y="0" w="20" h="6.5" size="8.5" valign="center" frame="lrb"></text>
  </band>
  <band type="summary" height="34">
    <text x="0" y="3" w="90" h="5" size="9">{lines}: [COUNT(frDBDataSet2)]</text>
    <text x="90" y="3" w="93" h="5" size="9" align="right">{total_quantity}: [SUM(frDBDataSet2.quantity):#,##0.000]</text>
    <text x="0" y="9" w="183" h="5" size="8.5" wrap="1">[frDBDataSet1.remark]</text>',
    REPLACE(REPLACE(@tpl_signatures, '{sy1}', '26'), '{sy}', '25'), '
  </band>', REPLACE(@tpl_footer, '{page_total_text}', ''), '
</report>'),
'select m.num, m.typ, m.dat, m.remark, u.name as user_name, co.name as co_name, co.address as co_address,
  cp.name as cp_name, if(cp.adr_del = '''', cp.address, cp.adr_del) as cp_delivery, cp.tel as cp_tel
from vtl_sales_mast m
join vtl_cp cp on cp.id = m.id_cp
join vtl_users u on u.id = m.usr
cross join vtl_company co
where m.num = @num and m.typ = @typ',
'select i.id, i.name, i.barcode, ms.name as measure, sum(d.quantity) as quantity
from vtl_sales_det d
join vtl_items i on i.id = d.id
join vtl_measures ms on ms.id = i.measure
where d.num = @num and d.typ = @typ
group by i.id, i.name, i.barcode, ms.name
order by i.name');

-- Payments of one counterparty: received on sales documents (or made on receipts).
INSERT INTO tpl_layout (layout, report, sql1, sql2) VALUES ('payments', CONCAT(
'<report version="1" name="{name}">
  ', @tpl_page, '
  <band type="title" height="56">
    <text x="0" y="0" w="110" h="7" size="13" bold="1" color="#1f3a5a">[frDBDataSet1.co_name]</text>
    <text x="0" y="7" w="110" h="4.5" size="8" color="#4a5560">[frDBDataSet1.co_address]</text>
    <text x="0" y="11.5" w="110" h="4.5" size="8" color="#4a5560">{reg_no}: [frDBDataSet1.co_reg_n]   {vat_no}: [frDBDataSet1.co_vat_n]</text>
    <text x="113" y="0" w="70" h="5" size="9" align="right">{date}: [DATE:yyyy-mm-dd]</text>
    <line x1="0" y1="17.5" x2="183" y2="17.5" width="0.5" color="#1f3a5a"/>
    <text x="0" y="19.5" w="183" h="10" size="18" bold="1" align="center" valign="center" color="#1f3a5a">{title}</text>
    <rect x="0" y="32" w="120" h="21" width="0.25" color="#8795a3"/>
    <text x="0" y="32" w="120" h="6" size="8" bold="1" valign="center" bg="#e3e9ef" color="#1f3a5a">{party1}</text>
    <text x="1" y="39" w="118" h="5.5" size="10" bold="1">[frDBDataSet1.cp_name]</text>
    <text x="1" y="44.5" w="118" h="4.5" size="8.5">[frDBDataSet1.cp_address]</text>
    <text x="1" y="48.5" w="118" h="4.5" size="8.5">{reg_no}: [frDBDataSet1.cp_reg_n]   {vat_no}: [frDBDataSet1.cp_vat_n]</text>
  </band>
  <band type="pageheader" height="7">
    <text x="0" y="0" w="9" ', @th, '>{col_no}</text>
    <text x="9" y="0" w="22" ', @th, '>{col_paid_on}</text>
    <text x="31" y="0" w="44" ', @th, '>{col_document}</text>
    <text x="75" y="0" w="28" ', @th, '>{col_doc_no}</text>
    <text x="103" y="0" w="22" ', @th, '>{col_doc_date}</text>
    <text x="125" y="0" w="33" ', @th, '>{col_pay_type}</text>
    <text x="158" y="0" w="25" ', @th, '>{col_amount}</text>
  </band>
  <band type="detail" height="5.5" dataset="frDBDataSet2">
    <text x="0" y="0" w="9" ', @td, ' align="right">[LINE#]</text>
    <text x="9" y="0" w="22" ', @td, ' align="center">[frDBDataSet2.dat:yyyy-mm-dd]</text>
    <text x="31" y="0" w="44" ', @td, '>[frDBDataSet2.type_name]</text>
    <text x="75" y="0" w="28" ', @td, ' align="center">[frDBDataSet2.num:0000000000]</text>
    <text x="103" y="0" w="22" ', @td, ' align="center">[frDBDataSet2.doc_dat:yyyy-mm-dd]</text>
    <text x="125" y="0" w="33" ', @td, '>[frDBDataSet2.pay_name]</text>
    <text x="158" y="0" w="25" ', @td, ' align="right">[frDBDataSet2.amount:#,##0.00]</text>
  </band>
  <band type="summary" height="14">
    <text x="108" y="3" w="50" h="8" size="11" bold="1" valign="center" frame="1" bg="#dde4ec">{total}</text>
    <text x="158" y="3" w="25" h="8" size="11" bold="1" align="right" valign="center" frame="1" bg="#dde4ec">[SUM(frDBDataSet2.amount):#,##0.00]</text>
  </band>
  <band type="pagefooter" height="10">
    <line x1="0" y1="1" x2="183" y2="1" width="0.2" color="#8795a3"/>
    <text x="0" y="2.5" w="75" h="5" size="7.5" color="#4a5560">{title}: [frDBDataSet1.cp_name]</text>
    <text x="75" y="2.5" w="70" h="5" size="7.5" align="center">', @tpl_page_total, '</text>
    <text x="145" y="2.5" w="38" h="5" size="7.5" align="right">{page} [PAGE#] {of} [TOTALPAGES]</text>
  </band>
</report>'),
'select co.name as co_name, co.address as co_address, co.reg_n as co_reg_n, co.vat_n as co_vat_n,
  cp.id as cp_id, cp.name as cp_name, cp.address as cp_address, cp.reg_n as cp_reg_n, cp.vat_n as cp_vat_n
from vtl_cp cp
cross join vtl_company co
where cp.id = @idcp',
'select s.pkey, s.dat, m.num, m.dat as doc_dat, t.name as type_name, p.name as pay_name, s.amount
from vtl_sales_cash s
join vtl_sales_mast m on m.num = s.num and m.typ = s.typ
join vtl_type_sales t on t.id = m.typ
join vtl_type_pay p on p.id = s.type_pay
where m.id_cp = @idcp
order by s.dat, s.pkey');

INSERT INTO tpl_report (id, layout, proforma, name_en, name_bg, copies, print, preview) VALUES
  (0, 'sales', 0, 'Invoice', 'Фактура', 1, 0, 1),
  (1, 'sales', 0, 'Invoice correction', 'Кредитно известие', 1, 0, 1),
  (2, 'sales', 1, 'Proforma invoice (preview)', 'Проформа фактура (преглед)', 1, 0, 1),
  (3, 'sales', 1, 'Proforma invoice correction', 'Корекция на проформа фактура', 1, 0, 1),
  (4, 'sales', 0, 'Sales receipt', 'Стокова разписка', 1, 0, 1),
  (5, 'sales', 0, 'Sales receipt correction', 'Корекция на стокова разписка', 1, 0, 1),
  (6, 'stock', 0, 'Wastage', 'Брак', 1, 0, 1),
  (10, 'receipt', 0, 'Warehouse receipt', 'Складова разписка', 1, 0, 1),
  (11, 'receipt', 0, 'Warehouse receipt correction', 'Корекция на складова разписка', 1, 0, 1),
  (20, 'payments', 0, 'Payments received', 'Получени плащания', 1, 1, 0),
  (21, 'payments', 0, 'Payments made', 'Направени плащания', 1, 1, 0),
  (30, 'protocol', 0, 'Protocol', 'Протокол', 1, 0, 1),
  (42, 'sales', 1, 'Proforma invoice', 'Проформа фактура', 1, 1, 0),
  (50, 'stock', 0, 'Pick list of an invoice', 'Лист за комплектоване към фактура', 1, 1, 0),
  (52, 'stock', 1, 'Pick list of a proforma invoice', 'Лист за комплектоване към проформа фактура', 1, 1, 0),
  (54, 'stock', 0, 'Pick list of a sales receipt', 'Лист за комплектоване към стокова разписка', 1, 1, 0);

INSERT INTO tpl_caption (id, name, en, bg) VALUES
  (NULL, 'tel', 'Tel.', 'Тел.'),
  (NULL, 'no', 'No.', '№'),
  (NULL, 'date', 'Date', 'Дата'),
  (NULL, 'reference', '', ''),
  (NULL, 'party1', 'SUPPLIER', 'ДОСТАВЧИК'),
  (NULL, 'party2', 'RECIPIENT', 'ПОЛУЧАТЕЛ'),
  (NULL, 'reg_no', 'Reg. No.', 'ЕИК'),
  (NULL, 'vat_no', 'VAT No.', 'ДДС №'),
  (NULL, 'manager', 'Manager', 'МОЛ'),
  (NULL, 'col_no', 'No.', '№'),
  (NULL, 'col_item', 'Item', 'Стока / услуга'),
  (NULL, 'col_code', 'Code', 'Код'),
  (NULL, 'col_barcode', 'Barcode', 'Баркод'),
  (NULL, 'col_unit', 'Unit', 'Мярка'),
  (NULL, 'col_qty', 'Quantity', 'К-во'),
  (NULL, 'col_price', 'Unit price', 'Ед. цена'),
  (NULL, 'col_net_price', 'Net price', 'Нетна цена'),
  (NULL, 'col_disc', 'Disc. %', 'Отст. %'),
  (NULL, 'col_vat', 'VAT %', 'ДДС %'),
  (NULL, 'col_amount', 'Amount', 'Стойност'),
  (NULL, 'col_expiry', 'Expiry', 'Годност'),
  (NULL, 'col_check', 'Checked', 'Проверено'),
  (NULL, 'col_paid_on', 'Paid on', 'Дата'),
  (NULL, 'col_document', 'Document', 'Документ'),
  (NULL, 'col_doc_no', 'Doc. No.', 'Док. №'),
  (NULL, 'col_doc_date', 'Doc. date', 'Док. дата'),
  (NULL, 'col_pay_type', 'Payment type', 'Начин на плащане'),
  (NULL, 'tax_base', 'Tax base', 'Данъчна основа'),
  (NULL, 'vat_amount', 'VAT', 'ДДС'),
  (NULL, 'total', 'Total', 'Общо'),
  (NULL, 'payment', 'Payment', 'Плащане'),
  (NULL, 'due_date', 'Due date', 'Падеж'),
  (NULL, 'bank', 'Bank', 'Банка'),
  (NULL, 'supplier_invoice', 'Supplier''s invoice', 'Фактура на доставчика'),
  (NULL, 'sign1', 'Issued by', 'Съставил'),
  (NULL, 'sign2', 'Received by', 'Получил'),
  (NULL, 'lines', 'Lines', 'Редове'),
  (NULL, 'total_quantity', 'Total quantity', 'Общо количество'),
  (NULL, 'page', 'Page', 'Страница'),
  (NULL, 'of', 'of', 'от'),
  (NULL, 'page_total', 'Page total', 'Сума на страницата'),
  (NULL, 'party_line', '', ''),
  (NULL, 'detail_line', '', ''),

  (0, 'title', 'INVOICE', 'ФАКТУРА'),
  (1, 'title', 'INVOICE CORRECTION', 'КРЕДИТНО ИЗВЕСТИЕ'),
  (1, 'reference', 'to invoice No. [frDBDataSet1.num_c:0000000000] of [frDBDataSet1.ref_dat:yyyy-mm-dd]',
                   'към фактура № [frDBDataSet1.num_c:0000000000] от [frDBDataSet1.ref_dat:yyyy-mm-dd]'),
  (2, 'title', 'PROFORMA INVOICE', 'ПРОФОРМА ФАКТУРА'),
  (3, 'title', 'PROFORMA INVOICE CORRECTION', 'КОРЕКЦИЯ НА ПРОФОРМА ФАКТУРА'),
  (3, 'reference', 'to proforma invoice No. [frDBDataSet1.num_c:0000000000] of [frDBDataSet1.ref_dat:yyyy-mm-dd]',
                   'към проформа фактура № [frDBDataSet1.num_c:0000000000] от [frDBDataSet1.ref_dat:yyyy-mm-dd]'),
  (4, 'title', 'SALES RECEIPT', 'СТОКОВА РАЗПИСКА'),
  (5, 'title', 'SALES RECEIPT CORRECTION', 'КОРЕКЦИЯ НА СТОКОВА РАЗПИСКА'),
  (5, 'reference', 'to sales receipt No. [frDBDataSet1.num_c:0000000000] of [frDBDataSet1.ref_dat:yyyy-mm-dd]',
                   'към стокова разписка № [frDBDataSet1.num_c:0000000000] от [frDBDataSet1.ref_dat:yyyy-mm-dd]'),
  (6, 'title', 'WASTAGE', 'ПРОТОКОЛ ЗА БРАК'),
  (6, 'party_line', 'Written off from stock', 'Отписани от склада'),
  (6, 'col_check', 'Note', 'Бележка'),
  (6, 'sign1', 'Written off by', 'Отписал'),
  (6, 'sign2', 'Approved by', 'Одобрил'),
  (10, 'title', 'WAREHOUSE RECEIPT', 'СКЛАДОВА РАЗПИСКА'),
  (11, 'title', 'WAREHOUSE RECEIPT CORRECTION', 'КОРЕКЦИЯ НА СКЛАДОВА РАЗПИСКА'),
  (11, 'reference', 'to warehouse receipt No. [frDBDataSet1.num_c:0000000000] of [frDBDataSet1.ref_dat:yyyy-mm-dd]',
                    'към складова разписка № [frDBDataSet1.num_c:0000000000] от [frDBDataSet1.ref_dat:yyyy-mm-dd]'),
  (10, 'sign1', 'Delivered by', 'Предал'),
  (10, 'sign2', 'Received into stock by', 'Заприходил'),
  (11, 'sign1', 'Delivered by', 'Предал'),
  (11, 'sign2', 'Received into stock by', 'Заприходил'),
  (20, 'title', 'PAYMENTS RECEIVED', 'ПОЛУЧЕНИ ПЛАЩАНИЯ'),
  (20, 'party1', 'CUSTOMER', 'КЛИЕНТ'),
  (21, 'title', 'PAYMENTS MADE', 'НАПРАВЕНИ ПЛАЩАНИЯ'),
  (21, 'party1', 'SUPPLIER', 'ДОСТАВЧИК'),
  (30, 'title', 'PROTOCOL', 'ПРОТОКОЛ'),
  (30, 'party1', 'CONTRACTOR', 'ИЗПЪЛНИТЕЛ'),
  (30, 'party2', 'CLIENT', 'ВЪЗЛОЖИТЕЛ'),
  (30, 'sign1', 'Handed over by', 'Предал'),
  (30, 'sign2', 'Accepted by', 'Приел'),
  (42, 'title', 'PROFORMA INVOICE', 'ПРОФОРМА ФАКТУРА'),
  (50, 'title', 'PICK LIST', 'ЛИСТ ЗА КОМПЛЕКТОВАНЕ'),
  (50, 'reference', 'for invoice No. [frDBDataSet1.num:0000000000]', 'към фактура № [frDBDataSet1.num:0000000000]'),
  (52, 'title', 'PICK LIST', 'ЛИСТ ЗА КОМПЛЕКТОВАНЕ'),
  (52, 'reference', 'for proforma invoice No. [frDBDataSet1.num:0000000000]', 'към проформа фактура № [frDBDataSet1.num:0000000000]'),
  (54, 'title', 'PICK LIST', 'ЛИСТ ЗА КОМПЛЕКТОВАНЕ'),
  (54, 'reference', 'for sales receipt No. [frDBDataSet1.num:0000000000]', 'към стокова разписка № [frDBDataSet1.num:0000000000]');

-- The pick lists: customer, delivery address, pickers.
INSERT INTO tpl_caption (id, name, en, bg)
SELECT pick.id, c.name, c.en, c.bg
FROM (SELECT 50 AS id UNION ALL SELECT 52 UNION ALL SELECT 54) pick
CROSS JOIN (
  SELECT 'party_line' AS name, 'Customer: [frDBDataSet1.cp_name]' AS en, 'Клиент: [frDBDataSet1.cp_name]' AS bg
  UNION ALL SELECT 'detail_line', 'Deliver to: [frDBDataSet1.cp_delivery]   Tel. [frDBDataSet1.cp_tel]',
                   'Адрес за доставка: [frDBDataSet1.cp_delivery]   Тел. [frDBDataSet1.cp_tel]'
  UNION ALL SELECT 'col_check', 'Picked', 'Взето'
  UNION ALL SELECT 'sign1', 'Picked by', 'Комплектовал'
  UNION ALL SELECT 'sign2', 'Checked by', 'Проверил') c;

-- Payments made read the receipt tables.
INSERT INTO tpl_layout (layout, report, sql1, sql2)
SELECT 'paymentsmade', report, sql1,
       REPLACE(REPLACE(REPLACE(sql2, 'vtl_sales_cash', 'vtl_del_cash'), 'vtl_sales_mast', 'vtl_del_mast'), 'vtl_type_sales', 'vtl_type_del')
FROM tpl_layout WHERE layout = 'payments';
UPDATE tpl_report SET layout = 'paymentsmade' WHERE id = 21;

-- The rows, then their captions.
INSERT INTO vtl_reports (id, lang, name, report, variables, sql1, sql2, copies, auto, vis, preview, print)
SELECT r.id, l.lang, IF(l.lang = 'bg', r.name_bg, r.name_en),
       REPLACE(t.report, '{name}', IF(l.lang = 'bg', r.name_bg, r.name_en)),
       IF(t.layout IN ('payments', 'paymentsmade'), 'set @idcp:=1;',
          CONCAT('set @num:=1;set @typ:=', CASE WHEN r.id < 10 THEN r.id WHEN r.id < 20 THEN r.id - 10
                                                WHEN r.id = 30 THEN 0 ELSE r.id % 10 END, ';')),
       IF(r.proforma, REPLACE(t.sql1, 'vtl_sales_', 'vtl_prof_'), t.sql1),
       IF(r.proforma, REPLACE(t.sql2, 'vtl_sales_', 'vtl_prof_'), t.sql2),
       r.copies, 0, r.vis, r.preview, r.print
FROM tpl_report r
JOIN tpl_layout t ON t.layout = r.layout
CROSS JOIN (SELECT 'en' AS lang UNION ALL SELECT 'bg') l
ORDER BY r.id, l.lang DESC;

DELIMITER //

-- Replaces every {caption} of the rows by the text of the row's language: the report's
-- own captions first, then the common ones. A caption name without a text is an error.
CREATE PROCEDURE vtl_fill_template_captions()
BEGIN
  DECLARE v_done INT DEFAULT 0;
  DECLARE v_id INT;
  DECLARE v_name VARCHAR(40);
  DECLARE v_en, v_bg TEXT;
  DECLARE captions CURSOR FOR SELECT id, name, en, bg FROM tpl_caption ORDER BY id IS NULL, id, name;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_done = 1;
  OPEN captions;
  fill: LOOP
    FETCH captions INTO v_id, v_name, v_en, v_bg;
    IF v_done THEN
      LEAVE fill;
    END IF;
    UPDATE vtl_reports SET report = REPLACE(report, CONCAT('{', v_name, '}'), IF(lang = 'bg', v_bg, v_en))
     WHERE v_id IS NULL OR id = v_id;
  END LOOP;
  CLOSE captions;
  IF EXISTS (SELECT 1 FROM vtl_reports WHERE report REGEXP '\\{[a-z_0-9]+\\}') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A print template names a caption that has no text.';
  END IF;
END//

DELIMITER ;

CALL vtl_fill_template_captions();
DROP PROCEDURE vtl_fill_template_captions;
DROP TEMPORARY TABLE tpl_caption;
DROP TEMPORARY TABLE tpl_report;
DROP TEMPORARY TABLE tpl_layout;
