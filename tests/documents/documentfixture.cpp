/*
 * Provides the fixture behind the document-window tests. Each suite gets one schema database
 * holding two clerks, a counterparty and an item. Each test gets its own current folder with a
 * config.ini and an executable printdock, and the document tables are emptied first. Helpers build
 * the start line a module receives, split it into arguments, and construct the matching module
 * window once the program name and translation are set. The create functions call a module's
 * stored routine on a connection whose @user is set, then read the routine's @result as the new
 * document number. SetUpTestSuite must run before any database helper is used.
 */
#include "tests/documents/documentfixture.h"

#include "common/commandline.h"
#include "common/options.h"
#include "common/translation.h"
#include "documents/protocol/tmainform.h"
#include "documents/receipt/tmainform.h"
#include "documents/receiptfix/tmainform.h"
#include "documents/sales/tmainform.h"
#include "documents/salesfix/tmainform.h"
#include "tests/support/gui.h"

#include <QDir>
#include <QFile>

namespace documents::test {

namespace {

// Lives from SetUpTestSuite to TearDownTestSuite, so database(), db() and connectAs() may only be
// used between the two.
std::unique_ptr<vtl::test::TestDatabase> sharedDatabase;
// The folder that was current before SetUp switched to the test's temporary folder; TearDown
// returns to it.
QString originalFolder;

// The series' next number, which a module proposes for a new document.
qint64 nextNumber(const QString &header, const QString &types, qint64 type)
{
    // Every type in the same series as :TIP shares one numbering: the join takes the highest num
    // among those types' documents and adds one. With no documents yet, ifnull gives 0, so the
    // first number is 1.
    return DocumentTest::value(QStringLiteral("select ifnull(max(m.num),0)+1 from %1 m, %2 t, %2 tfp "
                                              "where t.series=tfp.series and m.typ=t.id and tfp.id=:TIP")
                                   .arg(header, types),
                               {{QStringLiteral("TIP"), type}})
        .toLongLong();
}

// @user and @result are session variables, so the routine and the select of @result must run on
// this one connection, which is destroyed on return.
qint64 callForNumber(qint64 user, const QString &call, const vtl::db::Params &params)
{
    const auto connection = DocumentTest::connectAs(user);
    connection->exec(call, params);
    return connection->selectValue(QStringLiteral("select @result")).toLongLong();
}

} // namespace

Start receiptStart()
{
    return {QStringLiteral("receipt"), vtl::typeTail(0)};
}

Start receiptfixStart()
{
    // Type 1 is also the series createReceiptCorrection numbers its corrections in.
    return {QStringLiteral("receiptfix"), vtl::typeTail(1)};
}

// Sales, proforma, wastage, salesfix and protocol pass true for the user option; receipt and
// receiptfix keep the default false.
Start salesStart(qint64 type)
{
    return {QStringLiteral("sales"), vtl::typeTail(type), true};
}

Start proformaStart(qint64 type)
{
    // The proforma tail comes before the type tail, as it does in salesfixStart.
    return {QStringLiteral("sales"), vtl::proformaTail() + vtl::typeTail(type), true};
}

Start wastageStart()
{
    // Wastage is always started as type 6.
    return {QStringLiteral("sales"), vtl::wastageTail() + vtl::typeTail(6), true};
}

Start salesfixStart(qint64 type, bool proforma)
{
    return {QStringLiteral("salesfix"), (proforma ? vtl::proformaTail() : QString()) + vtl::typeTail(type), true};
}

Start protocolStart()
{
    return {QStringLiteral("protocol"), vtl::typeTail(0), true};
}

void DocumentTest::SetUpTestSuite()
{
    // The tables start empty, so the rows inserted below are all that every test of the suite can
    // rely on: users 3 and 5, which match clerk3 and clerk5, counterparty 1 and item 1.
    sharedDatabase = std::make_unique<vtl::test::TestDatabase>(vtl::test::TestDatabase::Content::Schema);
    vtl::db::Connection &connection = sharedDatabase->connection();
    connection.exec(QStringLiteral("insert into vtl_users (id, name, pass) values (3, 'Clerk Three', ''), "
                                   "(5, 'Clerk Five', '')"));
    connection.exec(QStringLiteral("insert into vtl_cp (id, name, reg_n) values (1, 'Acme Trading', '200300400')"));
    connection.exec(QStringLiteral("insert into vtl_items (id, name, price, measure) values (1, 'Copper wire', 2.5, 0)"));
    // Lines of goods are stored whatever the stock, so that a document needs no receipt first.
    connection.exec(QStringLiteral("update vtl_options set param='1' where name='sell_more_than_available'"));
}

void DocumentTest::TearDownTestSuite()
{
    sharedDatabase.reset();
}

void DocumentTest::SetUp()
{
    // emplace replaces any recorder left from an earlier test, so started() lists only this test's
    // starts.
    processes.emplace();
    ASSERT_TRUE(folder.isValid());
    originalFolder = QDir::currentPath();
    // The files written below land in this test's own folder, so no test sees another's config.ini
    // or printdock.
    QDir::setCurrent(folder.path());
    QFile config(QStringLiteral("config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[GENERAL]\nlanguage=en\n");
    config.close();
    QFile printdock(QStringLiteral("printdock"));
    ASSERT_TRUE(printdock.open(QIODevice::WriteOnly));
    printdock.write("#!/bin/sh\n");
    printdock.close();
    // An executable owned by the test user that only runs an empty shell script.
    printdock.setPermissions(printdock.permissions() | QFileDevice::ExeOwner);
    // vtl_rights is emptied first, then each line table before its header table, in the listed
    // order.
    for (const char *table : {"vtl_rights", "vtl_sales_det", "vtl_sales_mast", "vtl_prof_det", "vtl_prof_mast",
                              "vtl_del_det", "vtl_del_mast", "vtl_protocol_det", "vtl_protocol_mast"}) {
        // Lines newest first: a correction goes before the line it names, which may not go while it is there.
        const QString name = QLatin1String(table);
        const bool lines = name.endsWith(QLatin1String("_det"));
        // For example, this gives "delete from vtl_sales_det order by pkey desc" but plain "delete
        // from vtl_sales_mast".
        db().exec(QStringLiteral("delete from %1%2").arg(name, lines ? QStringLiteral(" order by pkey desc") : QString()));
    }
}

void DocumentTest::TearDown()
{
    // This runs before the fixture and its QTemporaryDir are destroyed, so the folder is no longer
    // current when it is removed.
    QDir::setCurrent(originalFolder);
}

vtl::test::TestDatabase &DocumentTest::database()
{
    return *sharedDatabase;
}

vtl::db::Connection &DocumentTest::db()
{
    return sharedDatabase->connection();
}

std::unique_ptr<vtl::db::Connection> DocumentTest::connectAs(qint64 user)
{
    auto connection = sharedDatabase->connect();
    // The variable is set on this connection only; db() keeps acting as the administrator.
    connection->exec(QStringLiteral("set @user:=:USER"), {{QStringLiteral("USER"), user}});
    return connection;
}

QString DocumentTest::startline(const Start &start, qint64 user)
{
    const vtl::db::ConnectionSettings settings = database().settings();
    // The order is program head, connection arguments, the user option only when the Start asks
    // for it, a script setting user, and last the module's tail.
    QString line = vtl::startlineHead(start.program) +
                   vtl::connectionargs(settings.database, settings.user, settings.password, settings.host, settings.port);
    if (start.userOption)
        line += vtl::userOption(user);
    return line + vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), user}})) + start.tail;
}

QStringList DocumentTest::startArguments(const Start &start, qint64 user)
{
    // mid(1) drops the program name that heads the split line.
    return vtl::splitCommandLine(startline(start, user)).mid(1);
}

std::unique_ptr<document::TMainForm> DocumentTest::open(const Start &start, qint64 user, const QString &lang)
{
    return open(start.program, startArguments(start, user), lang);
}

std::unique_ptr<document::TMainForm> DocumentTest::open(const QString &program, const QStringList &arguments,
                                                        const QString &lang)
{
    // Both are set before construction, so the window's constructor finds its program's name and
    // catalogue in place.
    vtl::setProgramName(program);
    vtl::loadtranslation(lang);
    if (program == QLatin1String("receipt"))
        return std::make_unique<receipt::TMainForm>(lang, arguments);
    if (program == QLatin1String("receiptfix"))
        return std::make_unique<receiptfix::TMainForm>(lang, arguments);
    if (program == QLatin1String("sales"))
        return std::make_unique<sales::TMainForm>(lang, arguments);
    if (program == QLatin1String("salesfix"))
        return std::make_unique<salesfix::TMainForm>(lang, arguments);
    // Any other program name, protocol included, yields a protocol window.
    return std::make_unique<protocol::TMainForm>(lang, arguments);
}

std::unique_ptr<document::TMainForm> DocumentTest::openDocument(const Start &start, qint64 user, qint64 number)
{
    std::unique_ptr<document::TMainForm> window = open(start, user);
    vtl::test::showWindow(*window);
    // The number is typed only after the window is shown.
    window->nomer->setText(QString::number(number));
    return window;
}

QString DocumentTest::expectedPrintline(qint64 reportId, qint64 number, qint64 type)
{
    const vtl::db::ConnectionSettings settings = database().settings();
    // The script carries the document's num and typ, the same pair the created documents are keyed
    // by.
    return vtl::printline(
        vtl::connectionargs(settings.database, settings.user, settings.password, settings.host, settings.port),
        reportId, vtl::setscript({{QStringLiteral("num"), number}, {QStringLiteral("typ"), type}}));
}

qint64 DocumentTest::createReceipt(qint64 user, qint64 type)
{
    return callForNumber(user,
                         QStringLiteral("call vtl_del_new(1, 10, 2, 0, 2, 25, 2.5, '0000-00-00', '', '', 20, :TIP, "
                                        "curdate(), '0000-00-00', 0, 1, @result)"),
                         {{QStringLiteral("TIP"), type}});
}

qint64 DocumentTest::createSales(qint64 user, qint64 type, bool proforma)
{
    // The header table only feeds nextNumber; the routine called is vtl_prof or vtl_sales.
    const QString header = proforma ? QStringLiteral("vtl_prof_mast") : QStringLiteral("vtl_sales_mast");
    // The number is proposed from the type's series in vtl_type_sales for both families, so a
    // proforma is numbered against vtl_prof_mast with the same type table.
    return callForNumber(user,
                         QStringLiteral("call %1(1, 3, 2.5, 0, 20, :TIP, 1, :NUM, @result)")
                             .arg(proforma ? QStringLiteral("vtl_prof") : QStringLiteral("vtl_sales")),
                         {{QStringLiteral("TIP"), type},
                          {QStringLiteral("NUM"), nextNumber(header, QStringLiteral("vtl_type_sales"), type)}});
}

qint64 DocumentTest::createProtocol(qint64 user)
{
    return callForNumber(
        user, QStringLiteral("call vtl_protocol('Work', 'Place', 'Hours', 'Note', 'Fitting', 'Site 1', '4', '', 120, 0, 1, "
                             ":NUM, @result)"),
        {{QStringLiteral("NUM"), nextNumber(QStringLiteral("vtl_protocol_mast"), QStringLiteral("vtl_type_protocol"), 0)}});
}

qint64 DocumentTest::createReceiptCorrection(qint64 user, qint64 corrected)
{
    // Takes the first line, the smallest pkey, of the type 0 receipt numbered corrected; the
    // correction itself is numbered in the series of type 1.
    const qint64 line =
        value(QStringLiteral("select min(pkey) from vtl_del_det where num=:NUM and typ=0"), {{QStringLiteral("NUM"), corrected}})
            .toLongLong();
    // The routine writes the correction's number into @result, which callForNumber returns.
    return callForNumber(user, QStringLiteral("call vtl_del_cor(0, :LINE, :DOC, -1, 1, :NUM, 1, @result)"),
                         {{QStringLiteral("LINE"), line},
                          {QStringLiteral("DOC"), corrected},
                          {QStringLiteral("NUM"), nextNumber(QStringLiteral("vtl_del_mast"), QStringLiteral("vtl_type_del"), 1)}});
}

qint64 DocumentTest::createSalesCorrection(qint64 user, qint64 corrected, qint64 type, bool proforma)
{
    const QString family = proforma ? QStringLiteral("vtl_prof_") : QStringLiteral("vtl_sales_");
    // The corrected line is looked up under type - 1. For example, a correction of type 1 names a
    // line of the type 0 document numbered corrected.
    const qint64 line = value(QStringLiteral("select min(pkey) from %1det where num=:NUM and typ=:TIP").arg(family),
                              {{QStringLiteral("NUM"), corrected}, {QStringLiteral("TIP"), type - 1}})
                            .toLongLong();
    // Proforma corrections use vtl_prof_cor, while sales corrections use vtl_salesfix.
    return callForNumber(user,
                         QStringLiteral("call %1(0, :LINE, :DOC, -1, :TIP, :NUM, 1, @result)")
                             .arg(proforma ? QStringLiteral("vtl_prof_cor") : QStringLiteral("vtl_salesfix")),
                         {{QStringLiteral("LINE"), line},
                          {QStringLiteral("DOC"), corrected},
                          {QStringLiteral("TIP"), type},
                          {QStringLiteral("NUM"), nextNumber(family + QStringLiteral("mast"),
                                                             QStringLiteral("vtl_type_sales"), type)}});
}

QString DocumentTest::value(const QString &sql, const vtl::db::Params &params)
{
    // Runs on the administrator's shared connection, so it sees rows from every user's connection
    // once their statements are done.
    return db().selectValue(sql, params).toString();
}

} // namespace documents::test
