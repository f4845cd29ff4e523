/*
 * Checks what a new installation's seed puts in the database: the default rows that documents and
 * lists refer to, the refusals that guard the users and company tables, proforma tables identical
 * to the sales tables, and stored list definitions and report queries that run. The list and
 * report tests read their SQL from vtl_listdesk and vtl_reportdesk, substitute placeholders the
 * way the programs do and run the result through vtl::db::Query, so a broken stored definition
 * fails here. All tests share the plain DatabaseTest fixture; the users test deletes the rows it
 * inserts so later tests see only seed rows.
 */
#include "common/db/error.h"
#include "common/db/query.h"
#include "tests/db/dbtest.h"

#include <QDate>
#include <QRegularExpression>

using namespace dbtest;

namespace {

// Adds nothing to DatabaseTest; it exists so the tests below share a suite name.
class SeedTest : public DatabaseTest
{
};

TEST_F(SeedTest, EveryInstallationHasTheRowsNewDocumentsAndListRowsPointTo)
{
    // Each pair is a query and the text it must return; the id 0 rows are the defaults, and the
    // last pair expects 32 report rows over 16 ids in exactly the languages bg and en.
    const std::pair<const char *, const char *> rows[] = {
        {"select count(*) from vtl_company", "1"},
        {"select vat from vtl_company", "20.00"},
        {"select concat(name, '|', pass, '|') from vtl_users where id = 0", "Administrator||"},
        {"select param from vtl_options where name = 'sell_more_than_available'", "0"},
        {"select count(*) from vtl_cp where id = 0", "1"},
        {"select count(*) from vtl_type_pay where id = 0", "1"},
        {"select count(*) from vtl_measures where id = 0", "1"},
        {"select count(*) from vtl_manuf where id = 0", "1"},
        {"select count(*) from vtl_grp_cp where id = 0", "1"},
        {"select count(*) from vtl_grp_it where id = 0", "1"},
        {"select count(*) from vtl_exp where id = 0", "1"},
        {"select group_concat(id, ':', series order by id) from vtl_type_del", "0:0,1:0"},
        {"select group_concat(id, ':', series order by id) from vtl_type_sales", "0:0,1:0,2:2,3:2,4:4,5:4,6:6"},
        {"select group_concat(id, ':', series order by id) from vtl_type_protocol", "0:0"},
        {"select concat(count(*), ' ', count(distinct id), ' ', group_concat(distinct lang order by lang)) from vtl_reports",
         "32 16 bg,en"},
    };
    // The SQL is streamed into the failure message so a failing row names itself.
    for (const auto &[sql, expected] : rows)
        EXPECT_EQ(text(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
}

// The administrator's row keeps its id and name and stays; a name is one user's, whatever
// its letter case or trailing blanks. Each refusal is a fixed text that names the user.
TEST_F(SeedTest, TheUsersTableKeepsItsAdministratorAndOneUserPerName)
{
    // Two ordinary users for the renames and inserts below to collide with.
    db().exec(QStringLiteral("insert into vtl_users (id, name) values (901, 'Ana Petrova'), (902, 'Boris')"));
    // Each statement paired with the exact refusal text; changing only the administrator's letter
    // case or its id counts as a rename, and a name differing from an existing one only in case or
    // a trailing blank counts as taken.
    const struct
    {
        const char *statement;
        const char *refusal;
    } refused[] = {
        {"update vtl_users set name = 'Boss' where id = 0", "The administrator cannot be renamed."},
        {"update vtl_users set name = upper(name) where id = 0", "The administrator cannot be renamed."},
        {"update vtl_users set id = 903 where id = 0", "The administrator cannot be renamed."},
        {"delete from vtl_users where id = 0", "The administrator cannot be deleted."},
        {"insert into vtl_users (name) values ('Ana Petrova')", "A user named \"Ana Petrova\" already exists."},
        {"insert into vtl_users (name) values ('ana petrova ')", "A user named \"ana petrova \" already exists."},
        {"update vtl_users set name = 'Ana Petrova' where id = 902", "A user named \"Ana Petrova\" already exists."},
        {"update vtl_users set name = 'Administrator' where id = 902", "A user named \"Administrator\" already exists."},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.statement);
        try {
            db().exec(QString::fromUtf8(c.statement));
            ADD_FAILURE() << "not refused";
        } catch (const vtl::db::Error &e) {
            // SQLSTATE 45000 is the generic user-defined state, so the refusal is raised
            // deliberately by the database rather than by a key or type error.
            EXPECT_EQ(e.sqlState(), QStringLiteral("45000"));
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
        }
    }
    // A user keeps his own name through an update of his row; the administrator's password changes.
    db().exec(QStringLiteral("update vtl_users set name = 'Boris', pass = 'x' where id = 902"));
    // Assigning the administrator's name to itself must not count as a rename.
    db().exec(QStringLiteral("update vtl_users set name = name, pass = pass where id = 0"));
    EXPECT_EQ(text(QStringLiteral("select group_concat(name order by id separator '|') from vtl_users"
                                  " where id in (0, 901, 902)")),
              QStringLiteral("Administrator|Ana Petrova|Boris"));
    // Removes the two users so other tests find only the seed's users.
    db().exec(QStringLiteral("delete from vtl_users where id in (901, 902)"));
}

TEST_F(SeedTest, TheCompanyTableKeepsItsSingleRow)
{
    // A second row is refused both with the row key left to its default and with an explicit key
    // of 2.
    EXPECT_THROW(db().exec(QStringLiteral("insert into vtl_company (name) values ('second')")), vtl::db::Error);
    EXPECT_THROW(db().exec(QStringLiteral("insert into vtl_company (company_row, name) values (2, 'second')")),
                 vtl::db::Error);
    EXPECT_EQ(whole(QStringLiteral("select count(*) from vtl_company")), 1);
}

TEST_F(SeedTest, ANewJournalEntryShowsWithItsDefaults)
{
    // Only the date is given, so the row's id and payment type take their column defaults.
    db().exec(QStringLiteral("insert into vtl_expenses set dat=curdate()"));
    const qlonglong key = qlonglong(db().lastInsertId());
    // The join yields 1 only if both defaults point at existing rows of vtl_exp and vtl_type_pay;
    // a dangling default would hide the entry from a joined list.
    EXPECT_EQ(whole(QStringLiteral("select count(*) from vtl_expenses,vtl_exp,vtl_type_pay where vtl_expenses.id=vtl_exp.id"
                                   " and vtl_expenses.type_pay=vtl_type_pay.id and vtl_expenses.pkey = :K"),
                    {{"K", key}}),
              1);
}

TEST_F(SeedTest, ThePasswordColumnHoldsAnArgon2idString)
{
    // A 128-character string in the encoded argon2id form, so the column must store it whole
    // without truncation.
    const QString hash = QStringLiteral("$argon2id$v=19$m=262144,t=3,p=1$") + QString(96, u'a');
    ASSERT_EQ(hash.size(), 128);
    db().exec(QStringLiteral("insert into vtl_users (name, pass) values ('hashed', :P)"), {{"P", hash}});
    EXPECT_EQ(text(QStringLiteral("select pass from vtl_users where id = :I"), {{"I", qlonglong(db().lastInsertId())}}),
              hash);
}

TEST_F(SeedTest, TheProformaTablesAreColumnForColumnTheSalesTables)
{
    // One text per table: each column's name, type, nullability and default, in column order.
    const QString columns = QStringLiteral(
        "select group_concat(concat_ws(' ', column_name, column_type, is_nullable, column_default) order by ordinal_position)"
        " from information_schema.columns where table_schema = database() and table_name = :T");
    for (const char *table : {"mast", "det"}) {
        const QString sales = text(columns, {{"T", QStringLiteral("vtl_sales_%1").arg(QString::fromUtf8(table))}});
        // Guards against two missing tables comparing equal as empty texts.
        EXPECT_FALSE(sales.isEmpty());
        EXPECT_EQ(text(columns, {{"T", QStringLiteral("vtl_prof_%1").arg(QString::fromUtf8(table))}}), sales) << table;
    }
}

// A per-column list split as listdesk splits it (the seed uses no quoted entries).
QStringList entries(const QString &list) { return list.isEmpty() ? QStringList() : list.split(u';'); }

TEST_F(SeedTest, EveryListDefinitionOpensFiltersLooksUpInsertsUpdatesAndDeletes)
{
    vtl::db::Query definitions(&db());
    // Only activated definitions are tested, in id order.
    definitions.setSql(QStringLiteral("select * from vtl_listdesk where activated = 1 order by id"));
    definitions.open();
    // The seed ships exactly 9 activated lists.
    ASSERT_EQ(definitions.recordCount(), 9);
    for (definitions.first(); !definitions.eof(); definitions.next()) {
        const QString name = definitions.field(QStringLiteral("name_en")).toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(definitions.field(QStringLiteral("name_bg")).toString().isEmpty());
        const QString select = definitions.field(QStringLiteral("sqlquery")).toString();
        // The programs append the sort as " order by <orderby> <orderasc>".
        const QString order = QStringLiteral(" order by ") + definitions.field(QStringLiteral("orderby")).toString()
                              + u' ' + definitions.field(QStringLiteral("orderasc")).toString();
        vtl::db::Query list(&db());
        list.setSql(select + order);
        // This first open only learns the result columns that the filter and the per-column lists
        // are built from.
        list.open();

        QString filter = QStringLiteral(" having 1=1");
        // One like condition per result column, in having so column aliases can be used; 1=1 lets
        // every condition start with and.
        for (int i = 0; i < list.fieldCount(); ++i)
            filter += QStringLiteral(" and %1 like :F%2").arg(list.fieldName(i)).arg(i);
        // Each per-column list needs at least one entry for every result column.
        for (const char *column : {"capt_en", "capt_bg", "siz", "readonly", "vis", "search"})
            EXPECT_GE(entries(definitions.field(QString::fromUtf8(column)).toString()).size(), list.fieldCount()) << column;

        const QStringList lookUps = entries(definitions.field(QStringLiteral("search")).toString());
        for (const QString &lookUp : lookUps) {
            if (lookUp.isEmpty())
                continue;
            // A look-up entry has seven comma-separated parts: 0 to 2 form the update that writes
            // a chosen code, 3 names a column of the list, 4 to 6 name the table, code column and
            // name column the look-up searches.
            const QStringList part = lookUp.split(u',');
            ASSERT_EQ(part.size(), 7) << lookUp.toStdString();
            EXPECT_TRUE(list.hasField(part[3])) << lookUp.toStdString();
            // "%%" matches every row, so the look-up select is checked against its real table and
            // columns.
            EXPECT_NO_THROW(db().selectValue(QStringLiteral("select %1 as kod, %2 as name from %3 where %1 like :KOD and %2 like :NAME")
                                                 .arg(part[5], part[6], part[4]),
                                             {{"KOD", "%%"}, {"NAME", "%%"}}));
            // Run with key -1 and code 0, which is enough to check that the table and columns
            // exist.
            EXPECT_NO_THROW(db().exec(QStringLiteral("update %1 set %2 = :KOD where %3 = :KEY").arg(part[0], part[1], part[2]),
                                      {{"KOD", 0}, {"KEY", -1}}));
        }

        const int columns = list.fieldCount();
        // Reopens with the filter; every parameter set to "%%" keeps all rows, so the row count
        // below is comparable.
        list.setSql(select + filter + order);
        for (int i = 0; i < columns; ++i)
            list.setParam(QStringLiteral("F%1").arg(i), QStringLiteral("%%"));
        list.setInsertSql(definitions.field(QStringLiteral("insquery")).toString());
        list.setUpdateSql(definitions.field(QStringLiteral("updquery")).toString());
        list.setDeleteSql(definitions.field(QStringLiteral("delquery")).toString());
        list.open();
        // Clears the required flag so an empty row can be posted.
        for (int i = 0; i < columns; ++i)
            list.setRequired(i, false);
        const int rows = list.recordCount();
        // append, post and applyUpdates run insquery; lastInsertId then gives the new row's id.
        list.append();
        list.post();
        list.applyUpdates();
        const qlonglong id = qlonglong(db().lastInsertId());
        list.open();
        EXPECT_EQ(list.recordCount(), rows + 1);
        ASSERT_TRUE(list.locate(QStringLiteral("id"), id));
        list.edit();
        // A name with non-ASCII letters and double quotes exercises the encoding and quoting of
        // updquery.
        list.field(QStringLiteral("name")).setValue(QStringLiteral("Проба \"1\""));
        list.post();
        list.applyUpdates();
        list.open();
        ASSERT_TRUE(list.locate(QStringLiteral("id"), id));
        EXPECT_EQ(list.field(QStringLiteral("name")).toString(), QStringLiteral("Проба \"1\""));
        // remove then applyUpdates runs delquery, after which the id must be gone.
        list.remove();
        list.applyUpdates();
        list.open();
        EXPECT_FALSE(list.locate(QStringLiteral("id"), id));
    }
}

TEST_F(SeedTest, TheDefaultRowsCannotBeDeletedThroughTheirLists)
{
    vtl::db::Query definitions(&db());
    definitions.setSql(QStringLiteral("select delquery from vtl_listdesk"));
    definitions.open();
    for (definitions.first(); !definitions.eof(); definitions.next()) {
        try {
            // Each delete query is run with id 0; most must quietly delete nothing, and only the
            // users list raises.
            db().exec(definitions.field(0).toString(), {{"id", 0}});
        } catch (const vtl::db::Error &e) {
            // The users list's delete is refused by the table itself, with a message.
            EXPECT_EQ(e.message(), QStringLiteral("The administrator cannot be deleted.")) << definitions.field(0).toString().toStdString();
        }
    }
    // Every default row checked here is still present after all the deletes.
    EXPECT_EQ(text(QStringLiteral("select concat_ws(' ', (select count(*) from vtl_measures where id = 0),"
                                  " (select count(*) from vtl_manuf where id = 0), (select count(*) from vtl_users where id = 0),"
                                  " (select count(*) from vtl_type_pay where id = 0), (select count(*) from vtl_exp where id = 0))")),
              QStringLiteral("1 1 1 1 1"));
}

TEST_F(SeedTest, EveryReportRunsWithItsPlaceholdersReplacedAndSortedByEachColumn)
{
    vtl::db::Query reports(&db());
    // Only active report rows under a submenu are runnable reports; submenu 0 rows are menu
    // headers.
    reports.setSql(QStringLiteral("select * from vtl_reportdesk where submenu <> 0 and active = 1 order by id"));
    reports.open();
    // The seed ships at least 6 such reports.
    ASSERT_GE(reports.recordCount(), 6);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (reports.first(); !reports.eof(); reports.next()) {
        SCOPED_TRACE(reports.field(QStringLiteral("name_en")).toString().toStdString());
        // Each report's menu needs exactly one active header row.
        EXPECT_EQ(whole(QStringLiteral("select count(*) from vtl_reportdesk where menu = :M and submenu = 0 and active = 1"),
                        {{"M", reports.field(QStringLiteral("menu")).toInt()}}),
                  1);
        EXPECT_FALSE(reports.field(QStringLiteral("name_bg")).toString().isEmpty());
        EXPECT_FALSE(reports.field(QStringLiteral("capt1_bg")).toString().isEmpty());
        // Only the statement after the last semicolon is run; it is lowercased so the placeholder
        // patterns below match whatever case the stored query uses.
        QString select = reports.field(QStringLiteral("query")).toString().split(u';').last().toLower();
        // Combo-box placeholders such as {db_...} and {cb_...} become -1.
        select.replace(QRegularExpression(QStringLiteral("\\{(db|cb)_[a-z_]+\\}")), QStringLiteral("-1"));
        // The date range runs from 2000-01-01 to today, the day count is 0, the text is empty and
        // the filter is dropped.
        select.replace(QStringLiteral("userdate1"), QStringLiteral("2000-01-01"))
            .replace(QStringLiteral("userdate2"), today)
            .replace(QStringLiteral("userdays1"), QStringLiteral("0"))
            .replace(QStringLiteral("usertext1"), QString())
            .replace(QStringLiteral("{filter}"), QString());
        const QStringList captions = reports.field(QStringLiteral("capt_en")).toString().split(u',');
        // The Bulgarian captions, types and sum flags are parallel lists and must have one entry
        // per English caption.
        EXPECT_EQ(reports.field(QStringLiteral("capt_bg")).toString().split(u',').size(), captions.size());
        EXPECT_EQ(reports.field(QStringLiteral("typ")).toString().split(u',').size(), captions.size());
        EXPECT_EQ(reports.field(QStringLiteral("sum")).toString().split(u',').size(), captions.size());
        // Appending an order clause gives every query a point to cut at below.
        if (!select.contains(QStringLiteral("order by")))
            select += QStringLiteral(" order by 1");
        // The last "order by" is taken, so order clauses inside subqueries are kept.
        const qsizetype sort = select.lastIndexOf(QStringLiteral("order by"));
        for (int column = 1; column <= captions.size(); ++column) {
            vtl::db::Query report(&db());
            // Sorting descending by each column number in turn checks that the query returns at
            // least that many columns.
            report.setSql(select.left(sort) + QStringLiteral("order by %1 DESC").arg(column));
            EXPECT_NO_THROW(report.open()) << report.sql().toStdString();
            // The result must have one column per caption.
            EXPECT_EQ(report.fieldCount(), captions.size());
        }
    }
}

} // namespace
