/*
 * Upgrades databases of earlier releases with db-install --upgrade and checks that every row
 * survives, that the schema and shipped definitions match a new installation, that today's
 * statements work on the upgraded data and that a second run changes nothing. Row survival is
 * measured by a per-table count and md5 digest over the columns the upgrade does not rewrite,
 * taken before and after the run. OldDatabase loads a release's saved database and adds documents
 * through that release's own routines; the suite keeps one database holding the current schema,
 * built once, as the reference. A separate test checks that a database newer than the scripts is
 * refused and left unchanged.
 */
#include "common/app/suitedatabase.h"
#include "common/db/error.h"
#include "tests/db/dbtest.h"
#include "tests/db/test_upgrade_support.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace dbtest;
using vtl::test::TestDatabase;
using namespace upgradetest;

namespace {

// Per table its row count and a digest of its rows in the given columns.
QString rowsOf(Connection &db, const QString &table, const QStringList &columns)
{
    // quote() keeps a null distinct from the text NULL and guards strings containing the
    // separators.
    QStringList quoted;
    for (const QString &name : columns)
        quoted << QStringLiteral("quote(`%1`)").arg(name);
    const QString row = QStringLiteral("concat_ws('|', %1)").arg(quoted.join(u','));
    // Raises the group_concat limit so a large table is not cut short before the digest.
    db.exec(QStringLiteral("set session group_concat_max_len = 1073741824"));
    // Rows are concatenated in their own sort order, so the digest does not depend on storage
    // order; the count and digest come back joined by a space.
    return column(db, QStringLiteral("select count(*), md5(group_concat(%1 order by %1 separator '\\n')) from `%2`")
                          .arg(row, table))
        .join(u' ');
}

// The columns that a step changes in rows it keeps: the shipped definitions it brings up to
// date and the names of users that shared one. vtl_schema gains rows.
const QMap<QString, QStringList> &changedByUpgrade()
{
    // Built once on first use.
    static const QMap<QString, QStringList> changed{
        {QStringLiteral("vtl_listdesk"),
         {QStringLiteral("sqlquery"), QStringLiteral("updquery"), QStringLiteral("delquery"), QStringLiteral("capt_en"),
          QStringLiteral("capt_bg"), QStringLiteral("siz"), QStringLiteral("readonly"), QStringLiteral("vis"),
          QStringLiteral("search")}},
        {QStringLiteral("vtl_reportdesk"), {QStringLiteral("query")}},
        {QStringLiteral("vtl_per_analyzes"), {QStringLiteral("query")}},
        {QStringLiteral("vtl_users"), {QStringLiteral("name")}},
    };
    return changed;
}

/// Per table of the database (but vtl_schema, which gains rows) its columns but those the
/// upgrade changes.
using Columns = QMap<QString, QStringList>;
Columns keptColumns(Connection &db)
{
    Columns kept;
    for (const QString &table : column(db, QStringLiteral("select table_name from information_schema.tables "
                                                          "where table_schema = database() and table_name <> 'vtl_schema'"))) {
        QStringList columns = column(db, QStringLiteral("select column_name from information_schema.columns where "
                                                        "table_schema = database() and table_name = :T order by ordinal_position"),
                                     {{QStringLiteral("T"), table}});
        // Tables the map does not name keep all their columns.
        for (const QString &changed : changedByUpgrade().value(table))
            columns.removeAll(changed);
        kept.insert(table, columns);
    }
    return kept;
}

// The digest of the rows of each table over its kept columns.
QMap<QString, QString> keptRows(Connection &db, const Columns &columns)
{
    QMap<QString, QString> rows;
    // One digest per table over the columns chosen for it, so before and after use the same column
    // lists.
    for (auto table = columns.begin(); table != columns.end(); ++table)
        rows.insert(table.key(), rowsOf(db, table.key(), table.value()));
    return rows;
}

/// A database of an earlier release, with documents its clerks made: a receipt, a sale from
/// it partly paid, a proforma, a report the company edited, and users that share a name
/// (which that release allowed).
class OldDatabase
{
public:
    // Starts empty and loads the release's saved database, so its schema and seed are that
    // release's.
    explicit OldDatabase(const Release &release) : database(TestDatabase::Content::Empty)
    {
        database.loadFile(fixture(release.commit));
        Connection &db = database.connection();
        db.exec(QStringLiteral("insert into vtl_items (name, price) values ('Upgrade item', 8)"));
        item = db.selectValue(QStringLiteral("select last_insert_id()")).toInt();
        db.exec(QStringLiteral("insert into vtl_cp (name) values ('Upgrade buyer')"));
        buyer = db.selectValue(QStringLiteral("select last_insert_id()")).toInt();
        // The receipt line for the item; after the sale of 3 the upgraded stock figure must read
        // 7.000.
        db.exec(QStringLiteral("call vtl_del_new(:ITEM, 10, 5, 0, 5, 25, 6.25, '0000-00-00', '', '', 20, 0, curdate(),"
                               " '0000-00-00', 0, 0, @result)"),
                {{QStringLiteral("ITEM"), item}});
        batch = db.selectValue(QStringLiteral("select max(pkey) from vtl_del_det where id = :ITEM"),
                               {{QStringLiteral("ITEM"), item}})
                    .toLongLong();
        // A sale of 3 with type 0, then a payment of 10 against it, leaving the invoice partly
        // paid for the debtors report.
        invoice = sell(db, QStringLiteral("vtl_sales"), 3, 0);
        db.exec(QStringLiteral("insert into vtl_sales_cash (dat, num, typ, amount) values (curdate(), :NUM, 0, 10)"),
                {{QStringLiteral("NUM"), invoice}});
        sell(db, QStringLiteral("vtl_prof"), 2, 2);
        // Report 501 edited by the company, which the upgrade must not replace.
        db.exec(QStringLiteral("update vtl_reportdesk set query = 'select 1 as edited' where id = 501"));
        // Three names that collide ignoring case and trailing blanks, one of them the
        // administrator's.
        db.exec(QStringLiteral("insert into vtl_users (name) values ('Ana'), ('ana '), ('Administrator')"));
        // The comparison ignores case and trailing blanks, so min(id) is the first of the three
        // inserted names.
        firstNamed = db.selectValue(QStringLiteral("select min(id) from vtl_users where name = 'ana'")).toInt();
    }

    qlonglong sell(Connection &db, const QString &routine, double quantity, int type) const
    {
        // Calls the release's sale or proforma routine at price 8 with 20% VAT for the buyer;
        // @result holds the new document's number.
        db.exec(QStringLiteral("call %1(:ITEM, :QTY, 8, 0, 20, :TYP, :CP, 0, @result)").arg(routine),
                {{QStringLiteral("ITEM"), item}, {QStringLiteral("QTY"), quantity}, {QStringLiteral("TYP"), type},
                 {QStringLiteral("CP"), buyer}});
        return db.selectValue(QStringLiteral("select @result")).toLongLong();
    }

    ScriptRun upgrade() const { return runScript(QStringLiteral("db-install"), database.adminSettings(), {QStringLiteral("--upgrade")}); }

    TestDatabase database;
    int item = 0;
    int buyer = 0;
    qlonglong batch = 0;
    qlonglong invoice = 0;
    int firstNamed = 0; ///< the id of Ana, the first of the users inserted together
};

class Upgrade : public ::testing::TestWithParam<Release>
{
protected:
    // One reference database with the current schema, shared by every release.
    static void SetUpTestSuite() { fresh = std::make_unique<TestDatabase>(TestDatabase::Content::Schema); }
    static void TearDownTestSuite() { fresh.reset(); }

    static QStringList freshSchema() { return schemaOf(fresh->connection()); }
    static QStringList shippedDefinitions(Connection &db)
    {
        // Report 501 is left out because the company edited it and it must keep its edit.
        return column(db, QStringLiteral("select id, sqlquery, updquery, delquery, capt_en, capt_bg, siz, readonly, vis, "
                                         "search from vtl_listdesk order by id")) +
               column(db, QStringLiteral("select id, query from vtl_reportdesk where id <> 501 order by id")) +
               column(db, QStringLiteral("select id, query from vtl_per_analyzes order by id"));
    }

    static inline std::unique_ptr<TestDatabase> fresh;
};

// The upgrade keeps every row, fills the kept figures from them, brings the shipped
// definitions the company left alone, and leaves the schema of a new installation, on which
// today's statements work; run again it changes nothing.
TEST_P(Upgrade, BringsAnEarlierReleaseToThisOneKeepingEveryRow)
{
    // The release under test is the parameter.
    OldDatabase old(GetParam());
    Connection &db = old.database.connection();
    const Columns oldColumns = keptColumns(db);
    // Taken with the old column lists, so columns the upgrade adds are not part of the comparison.
    const QMap<QString, QString> before = keptRows(db, oldColumns);

    const ScriptRun run = old.upgrade();
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Every release in the list starts at schema version 1.
    EXPECT_TRUE(run.output.contains(QStringLiteral("is at schema version 1; upgrading to version %1")
                                        .arg(vtl::builtSchemaVersion())))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Applied step 002-kept-figures.sql"))) << run.output.toStdString();

    const QMap<QString, QString> after = keptRows(db, oldColumns);
    for (const auto &[table, rows] : before.asKeyValueRange())
        EXPECT_EQ(rows.toStdString(), after.value(table).toStdString()) << table.toStdString();
    EXPECT_EQ(db.selectValue(QStringLiteral("select max(version) from vtl_schema")).toInt(), vtl::builtSchemaVersion());
    EXPECT_EQ(inconsistencies(db), QStringList());
    // The upgraded schema must equal a new installation's.
    EXPECT_EQ(schemaOf(db), freshSchema());
    EXPECT_EQ(shippedDefinitions(db), shippedDefinitions(fresh->connection()));
    EXPECT_EQ(db.selectValue(QStringLiteral("select query from vtl_reportdesk where id = 501")).toString(),
              QStringLiteral("select 1 as edited"));
    // Later duplicates get " (id)" appended: with the first name at id 905, the second becomes its
    // name with the trailing blank plus " (906)", hence two spaces, and the third "Administrator
    // (907)".
    EXPECT_EQ(column(db, QStringLiteral("select name from vtl_users where id = 0 or id >= :ID order by id"),
                     {{QStringLiteral("ID"), old.firstNamed}}),
              QStringList({QStringLiteral("Administrator"), QStringLiteral("Ana"),
                           QStringLiteral("ana  (%1)").arg(old.firstNamed + 1),
                           QStringLiteral("Administrator (%1)").arg(old.firstNamed + 2)}));

    // The statements of today's programs on the upgraded rows.
    EXPECT_EQ(column(db, QStringLiteral("select pick_name from vtl_item_stock where id = :ID"), {{QStringLiteral("ID"), old.item}}),
              QStringList{QStringLiteral("Upgrade item / 7.000")});
    // Report 201 with the manufacturer placeholder set to -1 and the text filter set to the item's
    // name.
    const QString stockReport =
        db.selectValue(QStringLiteral("select query from vtl_reportdesk where id = 201")).toString()
            .replace(QStringLiteral("{db_vtl_manuf}"), QStringLiteral("-1"))
            .replace(QStringLiteral("usertext1"), QStringLiteral("Upgrade item"));
    // The first statement prepares and the rest selects; exactly one row, the item, must come
    // back.
    db.exec(stockReport.section(u';', 0, 0));
    EXPECT_EQ(column(db, stockReport.section(u';', 1)).size(), 1);
    const QStringList debtors =
        column(db, db.selectValue(QStringLiteral("select query from vtl_reportdesk where id = 401")).toString());
    // The partly paid buyer must appear exactly once among the debtors.
    EXPECT_TRUE(debtors.filter(QStringLiteral("|Upgrade buyer|")).size() == 1) << debtors.join(u'\n').toStdString();
    // A sale after the upgrade must move the kept figure from 7.000 to 6.000.
    old.sell(db, QStringLiteral("vtl_sales"), 1, 0);
    EXPECT_EQ(column(db, QStringLiteral("select pick_name from vtl_item_stock where id = :ID"), {{QStringLiteral("ID"), old.item}}),
              QStringList{QStringLiteral("Upgrade item / 6.000")});
    try {
        // The batch was sold from, so deleting its receipt line must be refused.
        db.exec(QStringLiteral("delete from vtl_del_det where pkey = :KEY"), {{QStringLiteral("KEY"), old.batch}});
        ADD_FAILURE() << "a receipt line whose goods were sold was deleted";
    } catch (const vtl::db::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The line of item %1 cannot be deleted: goods of its batch were sold.").arg(old.item));
    }
    // The name already exists in another letter case, so the insert must be refused now.
    EXPECT_THROW(db.exec(QStringLiteral("insert into vtl_users (name) values ('ANA')")), vtl::db::Error);
    EXPECT_EQ(inconsistencies(db), QStringList());

    const QStringList upgraded = schemaOf(db);
    const QMap<QString, QString> rows = keptRows(db, keptColumns(db));
    // Schema and digests are taken again first, with the new column lists, so the second run is
    // checked against the upgraded state.
    const ScriptRun again = old.upgrade();
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_TRUE(again.output.contains(QStringLiteral("no step to apply"))) << again.output.toStdString();
    EXPECT_EQ(schemaOf(db), upgraded);
    EXPECT_EQ(keptRows(db, keptColumns(db)), rows);
}

// An upgrade stopped after its first step, with the next one half done and not recorded,
// finishes when it is run again, as though it had not stopped.
TEST_P(Upgrade, StoppedAfterAStepFinishesWhenRunAgain)
{
    OldDatabase old(GetParam());
    Connection &db = old.database.connection();
    // Applies step 002 and records version 2, then loads step 003 without recording it, as a run
    // stopped after its first step would leave it.
    old.database.loadFile(stepFile(QStringLiteral("002-kept-figures.sql")));
    db.exec(QStringLiteral("insert into vtl_schema (version, installed) values (2, now())"));
    old.database.loadFile(stepFile(QStringLiteral("003-claims-unique-users.sql")));

    const ScriptRun run = old.upgrade();
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Step 002 is recorded, so it must not run again.
    EXPECT_FALSE(run.output.contains(QStringLiteral("002-kept-figures.sql"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Applied step 003-claims-unique-users.sql"))) << run.output.toStdString();
    EXPECT_EQ(inconsistencies(db), QStringList());
    EXPECT_EQ(schemaOf(db), freshSchema());
    EXPECT_EQ(shippedDefinitions(db), shippedDefinitions(fresh->connection()));
    // The two colliding names stay two rows after step 003 runs over its own half-done state.
    EXPECT_EQ(db.selectValue(QStringLiteral("select count(*) from vtl_users where name like 'ana%'")).toInt(), 2);
}

// One run per listed earlier release.
INSTANTIATE_TEST_SUITE_P(Releases, Upgrade, ::testing::ValuesIn(releases));

// A database that a newer release upgraded is refused by these scripts and left as it is.
TEST(UpgradeRefusal, ANewerDatabaseIsLeftAsItIs)
{
    // A database with the current schema, marked one version newer than the scripts.
    TestDatabase newer(TestDatabase::Content::Schema);
    Connection &db = newer.connection();
    db.exec(QStringLiteral("insert into vtl_schema (version, installed) values (:V, now())"),
            {{QStringLiteral("V"), vtl::builtSchemaVersion() + 1}});
    const QStringList schema = schemaOf(db);
    const ScriptRun run = runScript(QStringLiteral("db-install"), newer.adminSettings(), {QStringLiteral("--upgrade")});
    // Exit code 1 is the refusal, and the schema must be untouched.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("is at schema version %1, newer than these scripts (version %2)")
                                        .arg(vtl::builtSchemaVersion() + 1)
                                        .arg(vtl::builtSchemaVersion())))
        << run.output.toStdString();
    EXPECT_EQ(schemaOf(db), schema);
}

} // namespace
