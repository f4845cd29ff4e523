-- Bulgarian names of the seed rows, for an installation whose users read Bulgarian
-- (db-install --lang bg).
UPDATE vtl_users SET name = 'Администратор' WHERE id = 0;
UPDATE vtl_grp_cp SET name = 'Общи' WHERE id = 0;
UPDATE vtl_grp_it SET name = 'Общи' WHERE id = 0;
UPDATE vtl_manuf SET name = 'Неуточнен' WHERE id = 0;
UPDATE vtl_exp SET name = 'Неуточнен' WHERE id = 0;
UPDATE vtl_cp SET name = 'Без контрагент' WHERE id = 0;

UPDATE vtl_measures SET name = ELT(id + 1, 'бр.', 'кг', 'л', 'м', 'пакет', 'кашон', 'час', 'услуга') WHERE id BETWEEN 0 AND 7;
UPDATE vtl_type_pay SET name = ELT(id + 1, 'В брой', 'По банков път', 'С карта', 'Наложен платеж', 'Прихващане') WHERE id BETWEEN 0 AND 4;

UPDATE vtl_type_del SET name = ELT(id + 1, 'Складова разписка', 'Корекция на складова разписка') WHERE id BETWEEN 0 AND 1;
UPDATE vtl_type_sales SET name = ELT(id + 1, 'Фактура', 'Кредитно известие', 'Проформа фактура',
                                     'Корекция на проформа фактура', 'Стокова разписка',
                                     'Корекция на стокова разписка', 'Брак') WHERE id BETWEEN 0 AND 6;
UPDATE vtl_type_protocol SET name = 'Протокол' WHERE id = 0;
