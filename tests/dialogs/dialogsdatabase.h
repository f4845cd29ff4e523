/*
 * Builds one schema-content test database per test program, fills it with the rows the dialog
 * tests list, and hands it out by reference. The function-local statics keep the database alive
 * until the program exits and run the inserts only on the first call. Every later caller, such as
 * each fixture's SetUp, gets the same filled database, so tests must not rely on rows they add
 * themselves.
 */
#pragma once
#include "tests/support/testdatabase.h"

// The suite's schema with the rows both dialogs' tests list: counterparties whose ids
// show the "contains" match, documents of every family and type, numbers 0 and
// below among the receipts, and lines of the sales and proforma documents.
inline vtl::test::TestDatabase &dialogsDatabase()
{
    static vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Schema);
    // The lambda runs once, while filled is initialized, and the language makes that
    // initialization happen once even with concurrent first calls. database is declared first, so
    // it already exists when the lambda uses it.
    static const bool filled = [] {
        vtl::db::Connection &db = database.connection();
        db.exec("insert into vtl_users (id, name) values (1, 'Ivan Petrov'), (2, 'Maria')");
        // The name holding an apostrophe is bound as a parameter, so the SQL text needs no
        // escaping for it.
        db.exec("insert into vtl_cp (id, name) values (1, 'Alpha Trading'), (5, 'Omega'), (7, :QUOTED),"
                " (10, 'Beta'), (21, 'Gamma'), (100, 'Delta Alpha')",
                {{"QUOTED", "O'Brien"}});
        db.exec("insert into vtl_exp (id, name) values (3, 'Office rent')");
        db.exec("insert into vtl_items (id, name) values (1, 'Bolt'), (2, 'Nut'), (3, 'Washer')");
        db.exec("insert into vtl_del_mast (num, typ, id_cp, dat, usr, total) values"
                " (-2, 0, 1, '2020-05-01', 1, 1), (0, 0, 1, '2020-05-02', 1, 1),"
                " (3, 0, 10, '2020-05-03', 1, 12.5), (4, 1, 1, '2021-01-15', 2, -2)");
        db.exec("insert into vtl_sales_mast (num, typ, id_cp, dat, usr) values"
                " (1, 0, 21, '2020-05-20', 2), (2, 0, 1, '2020-06-01', 1), (2, 4, 10, '2020-06-02', 1),"
                " (3, 1, 1, '2021-02-01', 2), (4, 6, 0, '2021-03-01', 1)");
        db.exec("insert into vtl_sales_det (num, typ, id, quantity, price, disc_per, vat_per) values"
                " (1, 0, 3, 1, 4, 0, 20), (2, 0, 1, 2, 1.5, 0, 20), (2, 0, 2, 3, 0.2, 10, 20),"
                " (2, 4, 3, 5, 0.75, 0, 9)");
        db.exec("insert into vtl_prof_mast (num, typ, id_cp, dat, usr) values"
                " (7, 2, 5, '2020-07-07', 1), (8, 3, 5, '2020-07-08', 2)");
        db.exec("insert into vtl_prof_det (num, typ, id, quantity, price, disc_per, vat_per) values"
                " (7, 2, 1, 9, 2.5, 5, 20)");
        db.exec("insert into vtl_protocol_mast (num, typ, id_cp, dat, usr) values"
                " (1, 0, 100, '2022-01-01', 1), (2, 0, 7, '2022-01-02', 2)");
        return true;
    }();
    (void)filled;
    return database;
}
