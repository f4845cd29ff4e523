// The suite on a three-node Galera cluster, which scripts/test starts (scripts/galera) and
// names in VTL_GALERA_PORTS, with HAProxy in front of it on VTL_GALERA_PROXY_PORT: every
// client writes to one node, the other two replicate; when the writer stops, the clients go
// on on a second node.
#include "common/db/error.h"
#include "common/db/query.h"
#include "tests/db/dbtest.h"
#include "tests/db/galeracluster.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

using namespace dbtest;

namespace {

using vtl::db::ConnectionSettings;

using galera::nodePorts;
using galera::proxyPort;

// The nodes of the cluster; the database of the tests is made on the first.
class GaleraTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        if (nodePorts().size() != 3)
            return;
        // The first node stands in for the test server: the database is installed there.
        qputenv("VTL_DB_PORT", nodePorts().first().toLatin1());
        database = new vtl::test::TestDatabase(vtl::test::TestDatabase::Content::Schema);
    }
    static void TearDownTestSuite()
    {
        delete database;
        database = nullptr;
    }
    void SetUp() override
    {
        const QString skip = galera::skipReason();
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
    }

    /// A client connection to node 1, 2 or 3, as a module's: preamble and @user.
    static std::unique_ptr<Connection> connect(int node) { return connectToPort(nodePorts()[node - 1].toInt()); }
    /// A client connection through HAProxy, as a module pointed at HAProxy's address has.
    static std::unique_ptr<Connection> connectThroughProxy() { return connectToPort(proxyPort()); }
    static std::unique_ptr<Connection> connectToPort(int port)
    {
        ConnectionSettings settings = database->settings();
        settings.port = port;
        auto connection = std::make_unique<Connection>(settings);
        connection->setAfterConnect([](Connection &c) {
            vtl::test::programPreamble(c);
            c.exec(QStringLiteral("set @user := 0"));
        });
        connection->open();
        return connection;
    }
    /// A connection whose reads wait until the node has applied what the cluster committed.
    static std::unique_ptr<Connection> reader(int node)
    {
        auto connection = connect(node);
        connection->exec(QStringLiteral("set session wsrep_sync_wait = 1"));
        return connection;
    }
    static void stopNode(int node) { galera::run({QStringLiteral("stop"), QString::number(node)}); }
    static int writerNode() { return galera::writerNode(database->settings()); }

    static vtl::test::TestDatabase *database;
};

vtl::test::TestDatabase *GaleraTest::database = nullptr;

QString text(Connection &connection, const QString &sql, const vtl::db::Params &params = {})
{
    return vtl::db::valueText(connection.selectValue(sql, params));
}

// The sales lines of each clerk's counterparty (one document each, holding what the clerk
// saw committed), the numbers of the series and the item's stock as a node holds them;
// returns the node's headers and batches, for comparing the nodes.
QString expectAgreement(Connection &node, const std::map<int, double> &heldByCounterparty, qlonglong item, double left)
{
    for (const auto &[counterparty, held] : heldByCounterparty)
        EXPECT_EQ(text(node, QStringLiteral("select concat(count(distinct m.num), ' ', sum(d.quantity))"
                                            " from vtl_sales_mast m join vtl_sales_det d on d.num = m.num"
                                            " and d.typ = m.typ where m.id_cp = :CP"),
                       {{"CP", counterparty}}),
                  QStringLiteral("1 %1.000").arg(held))
            << "counterparty " << counterparty;
    EXPECT_EQ(text(node, QStringLiteral("select count(*) - count(distinct num) from vtl_sales_mast where typ in (0, 1)")), u"0");
    EXPECT_EQ(text(node, QStringLiteral("select sum(quantity_rem) from vtl_del_det where id = :I"), {{"I", item}}),
              QStringLiteral("%1.000").arg(left));
    EXPECT_EQ(inconsistencies(node), QStringList());
    return text(node, QStringLiteral(
        "select concat((select group_concat(num, '/', typ, ' ', id_cp, ' ', total order by num, typ) from vtl_sales_mast),"
        " ' | ', (select group_concat(pkey, ' ', quantity_rem order by pkey) from vtl_del_det))"));
}

// Two types of one series in each family, and a header of each written on two nodes at once
// under one number.
struct TwoWriters
{
    const char *family;
    QString mast;
    int first;
    int second;
};

// Two writers during a fail-over: each node's own series lock lets both create the number,
// and the key of vtl_numbers, which the cluster certifies, lets only one of them commit.
TEST_F(GaleraTest, TwoWritersNeverCommitOneNumberOfASeries)
{
    auto one = connect(2);
    auto other = connect(3);
    one->exec(QStringLiteral("insert ignore into vtl_type_protocol (id, name, series) values (90, 'test type', 0)"));
    const TwoWriters families[] = {{"receipts", QStringLiteral("vtl_del_mast"), 0, 1},
                                   {"sales", QStringLiteral("vtl_sales_mast"), 0, 1},
                                   {"proformas", QStringLiteral("vtl_prof_mast"), 2, 3},
                                   {"protocols", QStringLiteral("vtl_protocol_mast"), 0, 90}};
    constexpr int rounds = 20;
    for (const TwoWriters &family : families) {
        SCOPED_TRACE(family.family);
        int refused = 0;
        for (int round = 1; round <= rounds; ++round) {
            const QString insert = QStringLiteral("insert into %1 (num, typ) values (:N, :T)").arg(family.mast);
            one->exec(QStringLiteral("start transaction"));
            other->exec(QStringLiteral("start transaction"));
            one->exec(insert, {{"N", round}, {"T", family.first}});
            other->exec(insert, {{"N", round}, {"T", family.second}});
            one->exec(QStringLiteral("commit"));
            try {
                other->exec(QStringLiteral("commit"));
            } catch (const vtl::db::Error &e) {
                EXPECT_EQ(e.code(), 1213u) << e.message().toStdString();
                ++refused;
            }
        }
        EXPECT_EQ(refused, rounds);
        for (int node : {2, 3}) {
            auto check = reader(node);
            EXPECT_EQ(text(*check, QStringLiteral("select count(*) - count(distinct num) from %1").arg(family.mast)), u"0")
                << "node " << node;
            EXPECT_EQ(text(*check, QStringLiteral("select count(*) from %1").arg(family.mast)), QString::number(rounds));
        }
        one->exec(QStringLiteral("delete from %1").arg(family.mast));
    }
    for (int node : {2, 3})
        connect(node)->exec(QStringLiteral("flush tables"));
}

// What one clerk did on the cluster.
struct Clerk
{
    int counterparty = 0;
    int type = 0;
    /// The quantity of its lines it saw committed, at the last read before each fail-over.
    double confirmed = 0;
    double held = 0;
    qlonglong shown = 0;
    int node = 1;
    /// Lines stored after the fail-over, and statements that failed.
    int linesOnSecond = 0;
    int failedStatements = 0;
    QStringList failures;
};

bool connectionLost(const vtl::db::Error &e)
{
    // Client errors (lost connection, server gone), shutdown in progress, connection killed,
    // a node not ready for queries yet.
    return (e.code() >= 2000 && e.code() < 3000) || e.code() == 1053 || e.code() == 1927 || e.code() == 1047;
}

// The writer went away (or the second node was not ready yet): the clerk goes on on the
// second node and looks at what its document holds before typing the next line.
bool failOver(Clerk &clerk, std::unique_ptr<Connection> &connection, const QString &mine)
{
    for (int attempt = 0; attempt < 150; ++attempt) {
        try {
            connection = GaleraTest::reader(2);
            clerk.node = 2;
            clerk.held = connection->selectValue(mine, {{"CP", clerk.counterparty}}).toDouble();
            if (clerk.held > 0)
                clerk.shown = connection->selectValue(QStringLiteral("select max(num) from vtl_sales_mast where id_cp = :CP"),
                                                      {{"CP", clerk.counterparty}})
                                  .toLongLong();
            if (clerk.held < clerk.confirmed)
                clerk.failures.append(QStringLiteral("lines committed on the writer are missing: %1 of %2")
                                          .arg(clerk.held)
                                          .arg(clerk.confirmed));
            return clerk.failures.isEmpty();
        } catch (const vtl::db::Error &e) {
            if (!connectionLost(e)) {
                clerk.failures.append(e.message());
                return false;
            }
            QThread::msleep(200);
        }
    }
    clerk.failures.append(QStringLiteral("could not reach the second node"));
    return false;
}

TEST_F(GaleraTest, ClientsFailOverToASecondNodeAndNothingCommittedIsLost)
{
    constexpr int clerks = 8;
    constexpr int stock = 100000;
    // Each clerk stores a line every 20 ms until it has stored this many on the second node.
    constexpr int linesAfterFailOver = 5;
    constexpr int linesBeforeTheStop = 10 * clerks;
    auto setup = connect(1);
    setup->exec(QStringLiteral("insert into vtl_items (name) values ('replicated')"));
    const qlonglong item = qlonglong(setup->lastInsertId());
    for (int quantity : {stock / 2, stock / 4, stock / 4})
        setup->exec(QStringLiteral("call vtl_del_new(:I, :Q, 2, 0, 2, 50, 3, '0000-00-00', '', '', 20, 0, curdate(),"
                                   " '0000-00-00', 0, 0, @result)"),
                    {{"I", item}, {"Q", quantity}});
    std::vector<Clerk> work(clerks);
    for (int i = 0; i < clerks; ++i) {
        setup->exec(QStringLiteral("insert into vtl_cp (name) values ('customer')"));
        work[size_t(i)].counterparty = int(setup->lastInsertId());
        work[size_t(i)].type = i % 2;
    }
    const qlonglong proposed =
        1 + setup->selectValue(QStringLiteral("select ifnull(max(num), 0) from vtl_sales_mast where typ in (0, 1)")).toLongLong();
    const QString mine = QStringLiteral("select ifnull(sum(d.quantity), 0) from vtl_sales_det d join vtl_sales_mast m"
                                        " on m.num = d.num and m.typ = d.typ where m.id_cp = :CP");

    std::atomic<int> stored = 0;
    std::vector<std::thread> threads;
    for (Clerk &clerk : work) {
        threads.emplace_back([&, clerk = &clerk] {
            std::unique_ptr<Connection> connection;
            clerk->shown = proposed;
            try {
                connection = connect(1);
            } catch (const std::exception &e) {
                clerk->failures.append(QString::fromUtf8(e.what()));
                return;
            }
            QElapsedTimer working;
            working.start();
            while (clerk->linesOnSecond < linesAfterFailOver && clerk->failures.isEmpty()) {
                if (working.elapsed() > 120000) {
                    clerk->failures.append(QStringLiteral("the writer did not go away within two minutes"));
                    break;
                }
                try {
                    connection->exec(QStringLiteral("call vtl_sales(:I, 1, 3, 0, 20, :T, :CP, :N, @result)"),
                                     {{"I", item}, {"T", clerk->type}, {"CP", clerk->counterparty}, {"N", clerk->shown}});
                    clerk->shown = connection->selectValue(QStringLiteral("select @result as nomer")).toLongLong();
                    clerk->held = connection->selectValue(mine, {{"CP", clerk->counterparty}}).toDouble();
                    clerk->confirmed = clerk->held;
                    ++stored;
                    if (clerk->node == 2)
                        ++clerk->linesOnSecond;
                    QThread::msleep(20);
                } catch (const vtl::db::Error &e) {
                    if (!connectionLost(e)) {
                        clerk->failures.append(e.message());
                        break;
                    }
                    if (!failOver(*clerk, connection, mine))
                        break;
                }
            }
        });
    }
    // Midway the writer stops.
    QElapsedTimer waiting;
    waiting.start();
    while (stored < linesBeforeTheStop && waiting.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stopNode(1);
    for (std::thread &thread : threads)
        thread.join();
    ASSERT_GT(stored.load(), 0);

    double sold = 0;
    for (const Clerk &clerk : work) {
        EXPECT_TRUE(clerk.failures.isEmpty()) << clerk.failures.join(u'\n').toStdString();
        EXPECT_EQ(clerk.node, 2) << "counterparty " << clerk.counterparty << " never failed over";
        sold += clerk.held;
    }
    std::map<int, double> held;
    for (const Clerk &clerk : work)
        held[clerk.counterparty] = clerk.held;
    std::map<int, QString> snapshots;
    for (int node : {2, 3}) {
        SCOPED_TRACE(QStringLiteral("node %1").arg(node).toStdString());
        snapshots[node] = expectAgreement(*reader(node), held, item, stock - sold);
    }
    EXPECT_EQ(snapshots[2], snapshots[3]);
}

// Clients pointed at HAProxy's address, as the programs' settings are in such an
// installation, keep storing sales lines while the writing node is killed: each sees one
// failed statement, its next statement reopens the session by itself on the node HAProxy
// chose, and it goes on. Nothing committed is lost or stored twice, no number of a series
// repeats, every node that is up agrees, the killed node rejoins and agrees, and HAProxy
// keeps the clients on the new writer after the old one is back.
TEST_F(GaleraTest, ClientsThroughHAProxyGoOnWhenTheWriterIsKilled)
{
    galera::allNodesRun();
    const int killed = writerNode();
    ASSERT_NE(killed, 0) << "HAProxy sends no client to a node";
    constexpr int clerks = 6;
    constexpr int stock = 100000;
    constexpr int linesAfterTheKill = 5;
    constexpr int linesBeforeTheKill = 8 * clerks;
    auto setup = connectThroughProxy();
    setup->exec(QStringLiteral("insert into vtl_items (name) values ('behind the proxy')"));
    const qlonglong item = qlonglong(setup->lastInsertId());
    setup->exec(QStringLiteral("call vtl_del_new(:I, :Q, 2, 0, 2, 50, 3, '0000-00-00', '', '', 20, 0, curdate(),"
                               " '0000-00-00', 0, 0, @result)"),
                {{"I", item}, {"Q", stock}});
    std::vector<Clerk> work(clerks);
    for (Clerk &clerk : work) {
        setup->exec(QStringLiteral("insert into vtl_cp (name) values ('customer behind the proxy')"));
        clerk.counterparty = int(setup->lastInsertId());
    }
    const qlonglong proposed =
        1 + setup->selectValue(QStringLiteral("select ifnull(max(num), 0) from vtl_sales_mast where typ = 0")).toLongLong();
    const QString mine = QStringLiteral("select ifnull(sum(d.quantity), 0) from vtl_sales_det d join vtl_sales_mast m"
                                        " on m.num = d.num and m.typ = d.typ where m.id_cp = :CP");
    setup.reset();

    // A clerk who met the failure reads the message before the next action; by then
    // HAProxy has marked the old writer down.
    std::atomic<bool> switched = false;
    std::atomic<int> stored = 0;
    std::vector<std::thread> threads;
    for (Clerk &clerk : work) {
        threads.emplace_back([&, clerk = &clerk] {
            clerk->shown = proposed;
            std::unique_ptr<Connection> connection;
            try {
                connection = connectThroughProxy();
            } catch (const std::exception &e) {
                clerk->failures.append(QString::fromUtf8(e.what()));
                return;
            }
            QElapsedTimer working;
            working.start();
            bool afterTheFailure = false;
            while (clerk->linesOnSecond < linesAfterTheKill && clerk->failures.isEmpty()) {
                if (working.elapsed() > 300000) {
                    clerk->failures.append(QStringLiteral("no fail-over within five minutes"));
                    break;
                }
                try {
                    if (afterTheFailure) {
                        // The window reopens its document: what of it was committed?
                        clerk->held = connection->selectValue(mine, {{"CP", clerk->counterparty}}).toDouble();
                        if (clerk->held < clerk->confirmed)
                            clerk->failures.append(QStringLiteral("committed lines are missing: %1 of %2")
                                                       .arg(clerk->held)
                                                       .arg(clerk->confirmed));
                        if (clerk->held > 0)
                            clerk->shown = connection->selectValue(QStringLiteral("select max(num) from vtl_sales_mast"
                                                                                  " where id_cp = :CP"),
                                                                   {{"CP", clerk->counterparty}})
                                               .toLongLong();
                    }
                    connection->exec(QStringLiteral("call vtl_sales(:I, 1, 3, 0, 20, 0, :CP, :N, @result)"),
                                     {{"I", item}, {"CP", clerk->counterparty}, {"N", clerk->shown}});
                    clerk->shown = connection->selectValue(QStringLiteral("select @result as nomer")).toLongLong();
                    clerk->held = connection->selectValue(mine, {{"CP", clerk->counterparty}}).toDouble();
                    clerk->confirmed = clerk->held;
                    ++stored;
                    if (afterTheFailure)
                        ++clerk->linesOnSecond;
                    QThread::msleep(20);
                } catch (const vtl::db::Error &e) {
                    ++clerk->failedStatements;
                    if (!e.connectionLost() || afterTheFailure) {
                        clerk->failures.append(QStringLiteral("statement %1 failed: %2")
                                                   .arg(clerk->failedStatements)
                                                   .arg(e.message()));
                        break;
                    }
                    afterTheFailure = true;
                    while (!switched)
                        QThread::msleep(50);
                }
            }
        });
    }
    QElapsedTimer waiting;
    waiting.start();
    while (stored < linesBeforeTheKill && waiting.elapsed() < 120000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    galera::run({QStringLiteral("kill"), QString::number(killed)});
    EXPECT_TRUE(galera::proxySees(killed, QStringLiteral("DOWN")));
    const int writer = galera::newWriter(database->settings(), killed);
    switched = true;
    for (std::thread &thread : threads)
        thread.join();
    ASSERT_NE(writer, 0);
    ASSERT_NE(writer, killed);

    double sold = 0;
    for (const Clerk &clerk : work) {
        SCOPED_TRACE(QStringLiteral("counterparty %1").arg(clerk.counterparty).toStdString());
        EXPECT_TRUE(clerk.failures.isEmpty()) << clerk.failures.join(u'\n').toStdString();
        EXPECT_EQ(clerk.failedStatements, 1);
        EXPECT_EQ(clerk.linesOnSecond, linesAfterTheKill);
        sold += clerk.held;
    }
    std::map<int, double> held;
    for (const Clerk &clerk : work)
        held[clerk.counterparty] = clerk.held;
    auto agrees = [&](int node) {
        SCOPED_TRACE(QStringLiteral("node %1").arg(node).toStdString());
        return expectAgreement(*reader(node), held, item, stock - sold);
    };
    std::map<int, QString> snapshots;
    for (int node = 1; node <= 3; ++node)
        if (node != killed)
            snapshots[node] = agrees(node);

    galera::run({QStringLiteral("start"), QString::number(killed)});
    snapshots[killed] = agrees(killed);
    for (const auto &[node, holds] : snapshots)
        EXPECT_EQ(holds, snapshots[writer]) << "node " << node;
    // Back in HAProxy's eyes, the old writer gets no client back. (The writer itself may have
    // moved once more meanwhile: a node that gives the rejoining one a full state transfer is
    // marked down while rsync holds its tables.)
    EXPECT_TRUE(galera::proxySees(killed, QStringLiteral("UP")));
    const int writerAfterTheRejoin = writerNode();
    EXPECT_NE(writerAfterTheRejoin, 0);
    EXPECT_NE(writerAfterTheRejoin, killed);
}

// One writer at a time: while a client holds its session on the node that took over, the
// killed node rejoins and turns UP again, and every new session still goes where the held
// one writes.
TEST_F(GaleraTest, ARejoinedNodeGetsNoNewSessionWhileTheWriterLives)
{
    galera::allNodesRun();
    const int killed = writerNode();
    ASSERT_NE(killed, 0) << "HAProxy sends no client to a node";
    galera::run({QStringLiteral("kill"), QString::number(killed)});
    const int writer = galera::newWriter(database->settings(), killed);
    ASSERT_NE(writer, 0);
    auto held = connectThroughProxy();
    ASSERT_EQ(text(*held, QStringLiteral("select @@port")), nodePorts()[writer - 1]);

    galera::run({QStringLiteral("start"), QString::number(killed)});
    ASSERT_TRUE(galera::proxySees(killed, QStringLiteral("UP")));
    // The node that gave the rejoining one its state may have been marked down meanwhile
    // (its held session then moved on with it): the held session says where the writer is.
    const auto portOfHeld = [&] {
        try {
            return text(*held, QStringLiteral("select @@port"));
        } catch (const vtl::db::Error &e) {
            if (!e.connectionLost())
                throw;
            return text(*held, QStringLiteral("select @@port"));
        }
    };
    const QString writing = portOfHeld();
    EXPECT_NE(writing, nodePorts()[killed - 1]);
    for (int session = 0; session < 5; ++session)
        EXPECT_EQ(text(*connectThroughProxy(), QStringLiteral("select @@port")), writing) << "session " << session;
    EXPECT_EQ(portOfHeld(), writing);
}

} // namespace
