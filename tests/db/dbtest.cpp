/*
 * Support code for the database tests: one schema database shared by the whole test process, a
 * runner for the scripts of the source tree, two document family descriptions, a consistency check
 * that turns rule-breaking rows into text, and the DatabaseTest fixture. The fixture's helpers all
 * work on the shared connection, so session variables and rows written by one test stay for the
 * next. SetUp names the user for each test and TearDown puts the sell_more_than_available option
 * back to "0", so the tests can run in any order.
 */
#include "tests/db/dbtest.h"

#include "common/db/query.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace dbtest {

vtl::test::TestDatabase &schemaDatabase()
{
    // A function-local static is built on the first call and then reused, so every test and every
    // fixture gets the same database and connection.
    static vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Schema);
    return database;
}

ScriptRun runScript(const QString &script, const vtl::db::ConnectionSettings &settings, const QStringList &arguments,
                    const QList<QPair<QString, QString>> &more)
{
    // The script gets the client environment of these settings, without the password variable.
    QProcessEnvironment env = vtl::test::clientEnvironment(settings);
    env.remove(QStringLiteral("MYSQL_PWD"));
    // The extra pairs are inserted after the removal, so a caller can put MYSQL_PWD back or
    // override any other variable.
    for (const auto &[name, value] : more)
        env.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(env);
    // With the channels merged, the returned text holds standard output and error in the order the
    // script wrote them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VTL_SOURCE_DIR "/scripts/") + script, arguments);
    // A timeout of -1 waits until the script ends; its exit code and all of its output make up the
    // result.
    process.waitForFinished(-1);
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// Built once and never moved, so the address taken in inconsistencies() stays valid.
const Family &salesFamily()
{
    static const Family family{"sales", "vtl_sales", "vtl_salesfix", "vtl_sales_mast", "vtl_sales_det", 0, 1, 4, true};
    return family;
}

const Family &proformaFamily()
{
    static const Family family{"proforma", "vtl_prof", "vtl_prof_cor", "vtl_prof_mast", "vtl_prof_det", 2, 3, 0, false};
    return family;
}

namespace {

// Each check selects a description of every row that breaks one rule; {mast} and {det} stand
// for the header and line tables of the sales and the proforma family.
const char *const checks[] = {
    R"(select concat('{mast} ', m.num, '/', m.typ, ' total ', m.total, ' but lines ', ifnull(sum(round(d.quantity * (d.price - d.price * d.disc_per / 100) * (1 + d.vat_per / 100), 2)), 0))
       from {mast} m left join {det} d on d.num = m.num and d.typ = m.typ
       group by m.num, m.typ, m.total
       having m.total <> ifnull(sum(round(d.quantity * (d.price - d.price * d.disc_per / 100) * (1 + d.vat_per / 100), 2)), 0))",
    R"(select concat('{det} ', pkey, ' disc ', disc, ' vat ', vat)
       from {det}
       where abs(disc - price * disc_per / 100) > 0.000001
          or abs(vat - (price - price * disc_per / 100) * vat_per / 100) > 0.000001)",
    R"(select concat('vtl_protocol_mast ', m.num, '/', m.typ, ' total ', m.total)
       from vtl_protocol_mast m left join vtl_protocol_det d on d.num = m.num and d.typ = m.typ
       group by m.num, m.typ, m.total
       having m.total <> ifnull(sum(round(d.price, 2)), 0))",
    R"(select concat('vtl_sales_mast ', m.num, '/', m.typ, ' paid ', m.paid)
       from vtl_sales_mast m left join vtl_sales_cash c on c.num = m.num and c.typ = m.typ
       group by m.num, m.typ, m.paid
       having m.paid <> ifnull(sum(c.amount), 0))",
    R"(select concat('vtl_del_mast ', m.num, '/', m.typ, ' paid ', m.paid)
       from vtl_del_mast m left join vtl_del_cash c on c.num = m.num and c.typ = m.typ
       group by m.num, m.typ, m.paid
       having m.paid <> ifnull(sum(c.amount), 0))",
    R"(select concat('vtl_del_mast ', m.num, '/', m.typ, ' items ', m.items, ' total ', m.total)
       from vtl_del_mast m left join vtl_del_det d on d.num = m.num and d.typ = m.typ
       group by m.num, m.typ, m.items, m.total
       having m.items <> count(d.pkey)
           or m.total <> ifnull(sum(round(d.quantity * (d.price_pur - d.price_pur * d.disc_per / 100) * (1 + d.vat_per / 100), 2)), 0))",
    R"(select concat('batch ', b.pkey, ' holds ', b.quantity_rem, ' of ', b.quantity)
       from vtl_del_det b
       where b.quantity > 0 and b.quantity_rem <> b.quantity
             + ifnull((select sum(c.quantity) from vtl_del_det c where c.num_c = b.pkey), 0)
             - ifnull((select sum(s.quantity) from vtl_sales_det s where s.key_del = b.pkey), 0))",
    R"(select concat('correction line ', pkey, ' holds stock ', quantity_rem)
       from vtl_del_det where quantity < 0 and quantity_rem <> 0)",
    R"(select concat('item ', i.id, ' keeps ', ifnull(k.batches, 'no'), ' batches, ', ifnull(k.quantity_rem, 0),
              ' in stock worth ', ifnull(k.stock_value, 0), ' against ', ifnull(b.batches, 0), ', ',
              ifnull(b.stock, 0), ', ', ifnull(b.value, 0))
       from vtl_items i left join vtl_item_stock k on k.id = i.id
       left join (select id, count(*) as batches, sum(quantity_rem) as stock, sum(quantity_rem * price_dis) as value
                    from vtl_del_det group by id) b on b.id = i.id
       where not (k.batches <=> ifnull(b.batches, 0) and k.quantity_rem <=> ifnull(b.stock, 0)
                  and k.stock_value <=> ifnull(b.value, 0)))",
    R"(select concat('item ', i.id, ' is kept as ', ifnull(k.item_name, 'nothing'), ', service ', k.isservice)
       from vtl_items i left join vtl_item_stock k on k.id = i.id
       where not (k.item_name <=> i.name and k.isservice <=> i.isservice))",
    R"(select concat('counterparty ', ifnull(k.id_cp, h.id_cp), ' type ', ifnull(k.typ, h.typ), ' keeps ',
              ifnull(k.documents, 'no'), ' documents, ', ifnull(k.open_documents, 0), ' open of ', ifnull(k.open_total, 0),
              ' paid ', ifnull(k.open_paid, 0), ' against ', ifnull(h.documents, 0), ', ', ifnull(h.open_documents, 0),
              ', ', ifnull(h.open_total, 0), ', ', ifnull(h.open_paid, 0))
       from (select id_cp, typ from vtl_cp_debt union select id_cp, typ from vtl_sales_mast) c
       left join vtl_cp_debt k on k.id_cp = c.id_cp and k.typ = c.typ
       left join (select id_cp, typ, count(*) as documents, sum(total <> paid) as open_documents,
                         sum(if(total <> paid, total, 0)) as open_total, sum(if(total <> paid, paid, 0)) as open_paid
                    from vtl_sales_mast group by id_cp, typ) h on h.id_cp = c.id_cp and h.typ = c.typ
       where not (k.documents <=> ifnull(h.documents, 0) and k.open_documents <=> ifnull(h.open_documents, 0)
                  and k.open_total <=> ifnull(h.open_total, 0) and k.open_paid <=> ifnull(h.open_paid, 0)))",
    R"(select concat(h.mast, ' ', h.num, '/', h.typ, ' has no taken number')
       from (select 'vtl_sales_mast' as mast, num, typ, t.series from vtl_sales_mast m join vtl_type_sales t on t.id = m.typ
             union all select 'vtl_prof_mast', num, typ, t.series from vtl_prof_mast m join vtl_type_sales t on t.id = m.typ
             union all select 'vtl_del_mast', num, typ, t.series from vtl_del_mast m join vtl_type_del t on t.id = m.typ
             union all select 'vtl_protocol_mast', num, typ, t.series from vtl_protocol_mast m
                         join vtl_type_protocol t on t.id = m.typ) h
       left join vtl_numbers n on n.mast = h.mast and n.series = h.series and n.num = h.num and n.typ = h.typ
       where n.num is null
       union all
       select concat('taken number ', n.mast, ' ', n.series, '/', n.num, ' has no header')
       from vtl_numbers n
       where not exists (select 1 from vtl_sales_mast m where n.mast = 'vtl_sales_mast' and m.num = n.num and m.typ = n.typ)
         and not exists (select 1 from vtl_prof_mast m where n.mast = 'vtl_prof_mast' and m.num = n.num and m.typ = n.typ)
         and not exists (select 1 from vtl_del_mast m where n.mast = 'vtl_del_mast' and m.num = n.num and m.typ = n.typ)
         and not exists (select 1 from vtl_protocol_mast m where n.mast = 'vtl_protocol_mast' and m.num = n.num and m.typ = n.typ))",
};

} // namespace

// Runs every check on the connection and returns one line per offending row; an empty list means
// that all rules hold.
QStringList inconsistencies(Connection &connection)
{
    QStringList found;
    auto collect = [&](const QString &sql) {
        vtl::db::Query query(&connection);
        query.setSql(sql);
        query.open();
        // Only the first column of each row is kept, appended in the order of the checks, and for
        // family checks sales before proforma.
        for (query.first(); !query.eof(); query.next())
            found.append(query.field(0).toString());
    };
    for (const char *check : checks) {
        const QString sql = QString::fromUtf8(check);
        // A check that names {det} runs once per family. For a line of quantity 2, price 10,
        // disc_per 10 and vat_per 25, the first check expects round(2 * 9 * 1.25, 2) = 22.50 in
        // the header's total.
        if (sql.contains(QStringLiteral("{det}"))) {
            for (const Family *family : {&salesFamily(), &proformaFamily()})
                collect(QString(sql).replace(QStringLiteral("{mast}"), family->mast)
                            .replace(QStringLiteral("{det}"), family->det));
        } else {
            collect(sql);
        }
    }
    return found;
}

void DatabaseTest::SetUp()
{
    // @user is a session variable of the shared connection, so it is set again before every test.
    db().exec(QStringLiteral("set @user := :U"), {{"U", clerk}});
}

// The option is shared by all tests, so a test that changes it cannot carry that change into the
// next.
void DatabaseTest::TearDown() { setOversell(QStringLiteral("0")); }

Connection &DatabaseTest::db() { return schemaDatabase().connection(); }

QVariant DatabaseTest::value(const QString &sql, const Params &params) { return db().selectValue(sql, params); }

QString DatabaseTest::text(const QString &sql, const Params &params)
{
    return vtl::db::valueText(value(sql, params));
}

// A NULL or non-numeric result converts to 0 here, and in whole() below as well.
double DatabaseTest::number(const QString &sql, const Params &params) { return value(sql, params).toDouble(); }

qlonglong DatabaseTest::whole(const QString &sql, const Params &params) { return value(sql, params).toLongLong(); }

int DatabaseTest::newItem(bool service, double price)
{
    db().exec(QStringLiteral("insert into vtl_items (name, isservice, price) values ('test item', :S, :P)"),
              {{"S", service ? 1 : 0}, {"P", price}});
    // lastInsertId is read on the same connection right after the insert, so it is the new item's
    // id, narrowed to int.
    return int(db().lastInsertId());
}

int DatabaseTest::newCounterparty(double discount)
{
    db().exec(QStringLiteral("insert into vtl_cp (name, disc_per) values ('test counterparty', :D)"), {{"D", discount}});
    return int(db().lastInsertId());
}

qlonglong DatabaseTest::newBatch(int item, double quantity, double price)
{
    // The batch's price goes in twice and its sale price is price * 1.25; a price of 8 gives a
    // sale price of 10.
    db().exec(QStringLiteral("call vtl_del_new(:ITEM, :QTY, :PRICE, 0, :PRICE, 25, :SALE, '0000-00-00', '', '', 20,"
                             " 0, curdate(), '0000-00-00', 0, 0, @result)"),
              {{"ITEM", item}, {"QTY", quantity}, {"PRICE", price}, {"SALE", price * 1.25}});
    // The new batch is found as the largest pkey of the item's lines, which holds as long as new
    // rows get higher keys.
    return whole(QStringLiteral("select max(pkey) from vtl_del_det where id = :ITEM"), {{"ITEM", item}});
}

void DatabaseTest::setOversell(const QString &param)
{
    db().exec(QStringLiteral("update vtl_options set param = :P where name = 'sell_more_than_available'"),
              {{"P", param}});
}

qlonglong DatabaseTest::sell(const QString &routine, int item, double quantity, int type, int counterparty,
                             qlonglong proposed, double price, double discount, double vat)
{
    // The routine name is put into the text with arg() rather than bound, so it must be a plain
    // routine name; its result comes back through @result.
    db().exec(QStringLiteral("call %1(:ITEM, :QTY, :PRICE, :DISC, :VAT, :TYP, :CP, :NUM, @result)").arg(routine),
              {{"ITEM", item}, {"QTY", quantity}, {"PRICE", price}, {"DISC", discount}, {"VAT", vat},
               {"TYP", type}, {"CP", counterparty}, {"NUM", proposed}});
    // @result is a session variable, so it is read with a second query on the same connection
    // right after the call.
    return whole(QStringLiteral("select @result as nomer"));
}

} // namespace dbtest
