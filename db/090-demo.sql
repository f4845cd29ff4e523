-- Demo data: Rila Trade Ltd., a small wholesaler of drinks, dairy, groceries and household
-- goods. Every document is stored through the routines, so stock, totals and payments
-- agree; the dates are then moved into the last two months, in the order of the numbers.
-- The two clerks log in with the password "demo".

UPDATE vtl_company SET name = 'Rila Trade Ltd.', reg_n = '204518839', vat_n = 'BG204518839',
  address = '12 Tsar Simeon St., 1000 Sofia', person = 'Ivan Dimitrov', b_acc = 'BG80VTBK91551002345678',
  b_id = 'VTBKBGSF', b_name = 'Vitosha Commercial Bank', tel = '+359 2 987 6543', vat = 20;

INSERT INTO vtl_users (id, name, pass) VALUES
  (1, 'Maria Ivanova', '$argon2id$v=19$m=65536,t=2,p=1$FeCb+sEakmzB0yryyKHFAA$PRV5IfH9ld8NvHMpW0OqobpaMRl8g0T4kVpCgvxuduM'),
  (2, 'Георги Петров', '$argon2id$v=19$m=65536,t=2,p=1$k2QFSlZHOoSB3aw7XNJ/0A$4FseIJibDl5T4SIJ1tgrdk0eJTMNHh2Wc/aYAJCTX2o');
-- Georgi may not change printed documents or those of others.
INSERT INTO vtl_rights (userid, description, allowed) VALUES (2, 'editfinished', 0);

INSERT INTO vtl_grp_cp (id, name) VALUES (1, 'Shops'), (2, 'Restaurants and hotels'), (3, 'Suppliers');
INSERT INTO vtl_grp_it (id, name) VALUES (1, 'Drinks'), (2, 'Dairy'), (3, 'Groceries'), (4, 'Household'), (5, 'Services');
INSERT INTO vtl_manuf (id, name) VALUES
  (1, 'Rodopa Springs'), (2, 'Balkan Brew'), (3, 'Пирин Млечни'), (4, 'Sunny Fields'), (5, 'CleanHome');

INSERT INTO vtl_cp (id, name, reg_n, vat_n, address, adr_del, person, tel, email, barcode, grp, disc_per) VALUES
  (1, 'Sofia Fresh Market Ltd.', '131245678', 'BG131245678', '45 Vitosha Blvd., 1000 Sofia', '45 Vitosha Blvd., 1000 Sofia',
   'Elena Georgieva', '+359 88 123 4567', 'orders@sofiafresh.example', '3800000000017', 1, 0),
  (2, 'Ресторант Витоша ЕООД', '202334455', 'BG202334455', 'ул. Оборище 120, 1504 София', 'ул. Оборище 120, 1504 София',
   'Николай Стоянов', '+359 89 765 4321', 'kitchen@vitosha-rest.example', '', 2, 5),
  (3, 'Green Corner Shop', '175566778', '', '8 Shipka St., 4000 Plovdiv', '8 Shipka St., 4000 Plovdiv',
   'Petya Koleva', '+359 87 555 0101', 'greencorner@example.net', '3800000000024', 1, 0),
  (4, 'Хотел Морска Звезда АД', '103998877', 'BG103998877', 'бул. Приморски 3, 9000 Варна', 'бул. Приморски 3, 9000 Варна',
   'Стефан Маринов', '+359 52 600 700', 'supply@morska-zvezda.example', '', 2, 3),
  (5, 'Rodopa Springs Ltd.', '115443322', 'BG115443322', '2 Izvora St., 4700 Smolyan', '', 'Todor Radev',
   '+359 301 6 2020', 'sales@rodopasprings.example', '', 3, 0),
  (6, 'Balkan Brew AD', '121987654', 'BG121987654', '77 Industrialna St., 5000 Veliko Tarnovo', '', 'Ana Hristova',
   '+359 62 633 000', 'trade@balkanbrew.example', '', 3, 0),
  (7, 'Пирин Млечни ООД', '101223344', 'BG101223344', 'ул. Солун 5, 2700 Благоевград', '', 'Васил Ангелов',
   '+359 73 880 011', 'office@pirin-dairy.example', '', 3, 0),
  (8, 'Sunny Fields Foods Ltd.', '160778899', 'BG160778899', '14 Trakia Blvd., 6000 Stara Zagora', '', 'Mihail Dobrev',
   '+359 42 610 202', 'sales@sunnyfields.example', '', 3, 0),
  (9, 'CleanHome Distribution Ltd.', '205112233', 'BG205112233', '3 Okolovrasten Pat, 1766 Sofia', '', 'Dimitar Iliev',
   '+359 2 970 1100', 'b2b@cleanhome.example', '', 3, 0),
  (10, 'Мини маркет Лозенец', '204990011', '', 'ул. Червена стена 22, 1421 София', 'ул. Червена стена 22, 1421 София',
   'Светла Йорданова', '+359 88 900 1234', '', '3800000000031', 1, 2);

INSERT INTO vtl_items (id, name, price, isservice, barcode, measure, manuf, grp, min_quantity) VALUES
  (1, 'Mineral water 1.5 l', 0.90, 0, '3800123400011', 0, 1, 1, 120),
  (2, 'Минерална вода 0.5 л', 0.55, 0, '3800123400028', 0, 1, 1, 200),
  (3, 'Lager beer 0.5 l can', 1.60, 0, '3800123400035', 0, 2, 1, 96),
  (4, 'Тъмна бира 0.5 л', 1.85, 0, '3800123400042', 0, 2, 1, 48),
  (5, 'Бяло сирене', 0, 0, '3800123400059', 1, 3, 2, 20),
  (6, 'Yoghurt 2% 400 g', 0.95, 0, '3800123400066', 0, 3, 2, 60),
  (7, 'Кашкавал 400 г', 6.40, 0, '3800123400073', 0, 3, 2, 30),
  (8, 'Sunflower oil 1 l', 3.20, 0, '3800123400080', 0, 4, 3, 40),
  (9, 'Ориз 1 кг', 2.90, 0, '3800123400097', 4, 4, 3, 30),
  (10, 'Pasta spaghetti 500 g', 1.75, 0, '3800123400103', 4, 4, 3, 50),
  (11, 'Dishwashing liquid 1 l', 3.10, 0, '3800123400110', 0, 5, 4, 24),
  (12, 'Прах за пране 3 кг', 14.90, 0, '3800123400127', 5, 5, 4, 10),
  (13, 'Paper towels, 2 rolls', 2.40, 0, '3800123400134', 4, 5, 4, 36),
  (14, 'Delivery within Sofia', 15.00, 1, '', 7, 0, 5, 0),
  (15, 'Монтаж на хладилна витрина', 60.00, 1, '', 6, 0, 5, 0),
  (16, 'Orange juice 1 l', 2.60, 0, '3800123400141', 0, 4, 1, 40);

INSERT INTO vtl_exp (id, name) VALUES
  (1, 'Office rent'), (2, 'Заплати'), (3, 'Electricity'), (4, 'Гориво'), (5, 'Bank fees'),
  (6, 'Interest income'), (7, 'Sale of packaging waste');

-- Receipt 1: water from Rodopa Springs.
SET @user := 1;
CALL vtl_del_new(1, 600, 0.52, 0, 0.52, 50, 0.78, CURDATE() + INTERVAL 300 DAY, '', 'L2406', 20, 0,
                 CURDATE() - INTERVAL 60 DAY, CURDATE() - INTERVAL 61 DAY, 1000451, 5, @r1);
CALL vtl_del_old(2, 480, 0.30, 0, 0.30, 60, 0.48, CURDATE() + INTERVAL 280 DAY, '', 'L2411', 20, 0, @r1, @done);
UPDATE vtl_del_mast SET dat_cash = dat + INTERVAL 15 DAY, type_pay = 1, tim = '10:12:00' WHERE num = @r1 AND typ = 0;

-- Receipt 2: beer.
CALL vtl_del_new(3, 240, 1.00, 0, 1.00, 55, 1.55, CURDATE() + INTERVAL 200 DAY, '', 'BB-77', 20, 0,
                 CURDATE() - INTERVAL 55 DAY, CURDATE() - INTERVAL 55 DAY, 2024117, 6, @r2);
CALL vtl_del_old(4, 120, 1.20, 0, 1.20, 50, 1.80, CURDATE() + INTERVAL 200 DAY, '', 'BB-78', 20, 0, @r2, @done);
UPDATE vtl_del_mast SET dat_cash = dat + INTERVAL 30 DAY, type_pay = 1, tim = '09:40:00' WHERE num = @r2 AND typ = 0;

-- Invoice 1: Sofia Fresh Market.
CALL vtl_sales(1, 120, 0.90, 0, 20, 0, 1, vtl_sales_next_num(0), @i1);
CALL vtl_sales(2, 96, 0.55, 0, 20, 0, 1, @i1, @i1);
CALL vtl_sales(3, 48, 1.60, 0, 20, 0, 1, @i1, @i1);
UPDATE vtl_sales_mast SET dat = CURDATE() - INTERVAL 50 DAY, dat_cash = dat, tim = '11:05:00' WHERE num = @i1 AND typ = 0;

-- Receipt 3: dairy from Pirin, with short expiry dates.
CALL vtl_del_new(5, 50, 7.80, 0, 7.80, 40, 10.92, CURDATE() + INTERVAL 20 DAY, '', 'B-1127', 20, 0,
                 CURDATE() - INTERVAL 40 DAY, CURDATE() - INTERVAL 40 DAY, 5512, 7, @r3);
CALL vtl_del_old(6, 200, 0.55, 0, 0.55, 60, 0.88, CURDATE() + INTERVAL 12 DAY, '', 'Y-0311', 20, 0, @r3, @done);
CALL vtl_del_old(7, 80, 4.60, 0, 4.60, 35, 6.21, CURDATE() + INTERVAL 45 DAY, '', 'K-0988', 20, 0, @r3, @done);
UPDATE vtl_del_mast SET dat_cash = dat + INTERVAL 10 DAY, tim = '08:55:00' WHERE num = @r3 AND typ = 0;

-- Invoice 2: the restaurant, with its 5% discount and a delivery.
SET @user := 2;
CALL vtl_sales(5, 12, 10.90, 5, 20, 0, 2, vtl_sales_next_num(0), @i2);
CALL vtl_sales(7, 10, 6.40, 5, 20, 0, 2, @i2, @i2);
CALL vtl_sales(14, 1, 15.00, 0, 20, 0, 2, @i2, @i2);
UPDATE vtl_sales_mast SET dat = CURDATE() - INTERVAL 38 DAY, dat_cash = dat + INTERVAL 14 DAY, type_pay = 1,
  tim = '14:20:00', remark = 'Delivered to the kitchen entrance' WHERE num = @i2 AND typ = 0;

-- Receipt 4: groceries from Sunny Fields.
SET @user := 1;
CALL vtl_del_new(8, 100, 2.20, 3, 2.13, 40, 3.08, CURDATE() + INTERVAL 365 DAY, '', 'SF-301', 20, 0,
                 CURDATE() - INTERVAL 35 DAY, CURDATE() - INTERVAL 36 DAY, 88231, 8, @r4);
CALL vtl_del_old(9, 60, 1.90, 0, 1.90, 45, 2.76, CURDATE() + INTERVAL 540 DAY, '', 'SF-302', 20, 0, @r4, @done);
CALL vtl_del_old(10, 120, 1.05, 0, 1.05, 60, 1.68, CURDATE() + INTERVAL 400 DAY, '', 'SF-303', 20, 0, @r4, @done);
UPDATE vtl_del_mast SET dat_cash = dat + INTERVAL 20 DAY, type_pay = 1 WHERE num = @r4 AND typ = 0;

-- Invoice correction: the restaurant sent 2 kg of cheese back.
SET @line := (SELECT pkey FROM vtl_sales_det WHERE num = @i2 AND typ = 0 AND id = 5 ORDER BY pkey LIMIT 1);
CALL vtl_salesfix(0, @line, @i2, -2, 1, vtl_sales_next_num(0), 2, @c1);
UPDATE vtl_sales_mast SET dat = CURDATE() - INTERVAL 33 DAY, dat_cash = dat, remark = 'Returned: 2 kg cheese'
 WHERE num = @c1 AND typ = 1;

-- Receipt 5: household goods from CleanHome.
CALL vtl_del_new(11, 48, 2.05, 0, 2.05, 45, 2.97, '0000-00-00', 'DL-1', '', 20, 0,
                 CURDATE() - INTERVAL 30 DAY, CURDATE() - INTERVAL 30 DAY, 300045, 9, @r5);
CALL vtl_del_old(12, 20, 9.80, 0, 9.80, 45, 14.21, '0000-00-00', '', '', 20, 0, @r5, @done);
CALL vtl_del_old(13, 72, 1.40, 0, 1.40, 60, 2.24, '0000-00-00', '', '', 20, 0, @r5, @done);

-- Invoice 3: the hotel, on 30 days' credit and not paid yet.
CALL vtl_sales(1, 200, 0.88, 3, 20, 0, 4, vtl_sales_next_num(0), @i3);
CALL vtl_sales(3, 120, 1.55, 3, 20, 0, 4, @i3, @i3);
CALL vtl_sales(4, 60, 1.80, 3, 20, 0, 4, @i3, @i3);
CALL vtl_sales(14, 1, 15.00, 0, 20, 0, 4, @i3, @i3);
UPDATE vtl_sales_mast SET dat = CURDATE() - INTERVAL 30 DAY, dat_cash = dat + INTERVAL 30 DAY, type_pay = 1,
  tim = '16:45:00' WHERE num = @i3 AND typ = 0;

-- Receipt correction: 20 yoghurts went back to Pirin.
SET @batch := (SELECT pkey FROM vtl_del_det WHERE num = @r3 AND typ = 0 AND id = 6);
CALL vtl_del_cor(0, @batch, @r3, -20, 1, vtl_del_next_num(0), 7, @rc1);
UPDATE vtl_del_mast SET dat = CURDATE() - INTERVAL 25 DAY, dat_cash = dat, remark = 'Damaged packaging'
 WHERE num = @rc1 AND typ = 1;

-- Invoice 4: Green Corner pays by card.
SET @user := 2;
CALL vtl_sales(8, 30, 3.20, 0, 20, 0, 3, vtl_sales_next_num(0), @i4);
CALL vtl_sales(9, 20, 2.90, 0, 20, 0, 3, @i4, @i4);
CALL vtl_sales(10, 40, 1.75, 0, 20, 0, 3, @i4, @i4);
UPDATE vtl_sales_mast SET dat = CURDATE() - INTERVAL 20 DAY, dat_cash = dat, type_pay = 2, tim = '12:30:00'
 WHERE num = @i4 AND typ = 0;

-- Sales receipt 1.
CALL vtl_sales(2, 48, 0.55, 0, 20, 4, 3, vtl_sales_next_num(4), @s1);
UPDATE vtl_sales_mast SET dat = CURDATE() - INTERVAL 15 DAY, dat_cash = dat WHERE num = @s1 AND typ = 4;

-- Wastage: expired yoghurt.
SET @user := 1;
CALL vtl_sales(6, 5, 0, 0, 0, 6, 0, vtl_sales_next_num(6), @w1);
UPDATE vtl_sales_mast SET dat = CURDATE() - INTERVAL 12 DAY, dat_cash = dat, remark = 'Expired'
 WHERE num = @w1 AND typ = 6;

-- Receipt 6: a second batch of cheese.
CALL vtl_del_new(5, 30, 8.10, 0, 8.10, 40, 11.34, CURDATE() + INTERVAL 35 DAY, '', 'B-1190', 20, 0,
                 CURDATE() - INTERVAL 10 DAY, CURDATE() - INTERVAL 10 DAY, 5590, 7, @r6);

-- Invoice 5: the cheese comes from both batches.
CALL vtl_sales(5, 45, 11.20, 0, 20, 0, 1, vtl_sales_next_num(0), @i5);
CALL vtl_sales(6, 100, 0.95, 0, 20, 0, 1, @i5, @i5);
UPDATE vtl_sales_mast SET dat = CURDATE() - INTERVAL 8 DAY, dat_cash = dat + INTERVAL 10 DAY, type_pay = 1
 WHERE num = @i5 AND typ = 0;

-- A proforma invoice for the hotel: a display cabinet fitted, with goods.
CALL vtl_prof(15, 3, 60.00, 0, 20, 2, 4, vtl_prof_next_num(2), @p1);
CALL vtl_prof(7, 20, 6.40, 3, 20, 2, 4, @p1, @p1);
UPDATE vtl_prof_mast SET dat = CURDATE() - INTERVAL 5 DAY, dat_cash = dat + INTERVAL 7 DAY, type_pay = 1
 WHERE num = @p1 AND typ = 2;

-- A protocol of the installation work at the hotel.
CALL vtl_protocol('Work', 'Place', 'Hours', 'Note', 'Refrigerated display cabinet fitted', 'Kitchen', '3', '',
                  180, 0, 4, vtl_protocol_next_num(0), @pr1);
CALL vtl_protocol('Work', 'Place', 'Hours', 'Note', 'Cooling unit checked', 'Bar', '1', 'No faults found',
                  60, 0, 4, @pr1, @pr1);
UPDATE vtl_protocol_mast SET dat = CURDATE() - INTERVAL 4 DAY, dat_cash = dat WHERE num = @pr1 AND typ = 0;

-- Invoice 6 and sales receipt 2: the mini market.
SET @user := 2;
CALL vtl_sales(11, 12, 3.10, 2, 20, 0, 10, vtl_sales_next_num(0), @i6);
CALL vtl_sales(12, 4, 14.90, 2, 20, 0, 10, @i6, @i6);
CALL vtl_sales(13, 24, 2.40, 2, 20, 0, 10, @i6, @i6);
UPDATE vtl_sales_mast SET dat = CURDATE() - INTERVAL 3 DAY, dat_cash = dat + INTERVAL 7 DAY WHERE num = @i6 AND typ = 0;
CALL vtl_sales(13, 12, 2.40, 0, 20, 4, 10, vtl_sales_next_num(4), @s2);
UPDATE vtl_sales_mast SET dat = CURDATE() - INTERVAL 2 DAY, dat_cash = dat WHERE num = @s2 AND typ = 4;

-- Payments received and made; the headers' paid follows them. Full payments read the total
-- first: a payment's trigger writes the header, which the insert may not read.
SELECT dat + INTERVAL 2 DAY, total INTO @paid_on, @amount FROM vtl_sales_mast WHERE num = @i1 AND typ = 0;
INSERT INTO vtl_sales_cash (dat, num, typ, type_pay, amount) VALUES (@paid_on, @i1, 0, 0, @amount);
INSERT INTO vtl_sales_cash (dat, num, typ, type_pay, amount) VALUES (CURDATE() - INTERVAL 30 DAY, @i2, 0, 1, 100.00);
SELECT dat, total INTO @paid_on, @amount FROM vtl_sales_mast WHERE num = @i4 AND typ = 0;
INSERT INTO vtl_sales_cash (dat, num, typ, type_pay, amount) VALUES (@paid_on, @i4, 0, 2, @amount);
SELECT dat, total INTO @paid_on, @amount FROM vtl_sales_mast WHERE num = @s1 AND typ = 4;
INSERT INTO vtl_sales_cash (dat, num, typ, type_pay, amount) VALUES (@paid_on, @s1, 4, 0, @amount);
INSERT INTO vtl_sales_cash (dat, num, typ, type_pay, amount) VALUES (CURDATE() - INTERVAL 1 DAY, @i5, 0, 1, 500.00);

SELECT dat + INTERVAL 10 DAY, total INTO @paid_on, @amount FROM vtl_del_mast WHERE num = @r1 AND typ = 0;
INSERT INTO vtl_del_cash (dat, num, typ, type_pay, amount) VALUES (@paid_on, @r1, 0, 1, @amount);
INSERT INTO vtl_del_cash (dat, num, typ, type_pay, amount) VALUES (CURDATE() - INTERVAL 28 DAY, @r2, 0, 1, 150.00);
SELECT dat + INTERVAL 18 DAY, total INTO @paid_on, @amount FROM vtl_del_mast WHERE num = @r4 AND typ = 0;
INSERT INTO vtl_del_cash (dat, num, typ, type_pay, amount) VALUES (@paid_on, @r4, 0, 1, @amount);

INSERT INTO vtl_expenses (dat, id, type_pay, amount, remark) VALUES
  (CURDATE() - INTERVAL 58 DAY, 1, 1, 1200.00, 'Office and warehouse, this month'),
  (CURDATE() - INTERVAL 45 DAY, 4, 2, 96.40, 'Delivery van'),
  (CURDATE() - INTERVAL 40 DAY, 3, 1, 312.75, 'Warehouse cooling'),
  (CURDATE() - INTERVAL 32 DAY, 2, 1, 4350.00, 'Три служители'),
  (CURDATE() - INTERVAL 30 DAY, 5, 1, 18.20, ''),
  (CURDATE() - INTERVAL 28 DAY, 1, 1, 1200.00, 'Office and warehouse, this month'),
  (CURDATE() - INTERVAL 21 DAY, 7, 0, 42.00, 'Cardboard'),
  (CURDATE() - INTERVAL 14 DAY, 4, 2, 88.10, 'Delivery van'),
  (CURDATE() - INTERVAL 5 DAY, 6, 1, 3.15, 'Current account'),
  (CURDATE(), 3, 1, 298.60, 'Warehouse cooling');

