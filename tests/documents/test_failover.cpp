// A sales window pointed at HAProxy in front of the three-node cluster (scripts/galera), as
// the program folder's settings are in such an installation: when the writing node dies
// under it, the clerk's next Add says in one message that the line was not stored, and the
// one after it stores the line on the node HAProxy took over with, under the clerk's @user.
#include "tests/db/galeracluster.h"
#include "tests/documents/linesfixture.h"

#include "common/db/error.h"
#include "documents/sales/tmainform.h"
#include "tests/support/gui.h"

#include <QApplication>

namespace documents::test {
namespace {

using vtl::test::press;
using vtl::test::type;

class WindowThroughHAProxy : public LinesTest
{
public:
    static void SetUpTestSuite()
    {
        if (!galera::skipReason().isEmpty())
            return;
        // The test database, and every window's connection, go through HAProxy.
        qputenv("VTL_DB_PORT", QByteArray::number(galera::proxyPort()));
        galera::allNodesRun();
        LinesTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        if (galera::skipReason().isEmpty())
            LinesTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        const QString skip = galera::skipReason();
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
        LinesTest::SetUp();
    }
    void TearDown() override
    {
        if (galera::skipReason().isEmpty())
            LinesTest::TearDown();
    }

    /// Item and quantity typed, price and discount passed with Enter: the focus is on
    /// the discount, where the next Enter stores the line.
    static void typeUpToTheLastEnter(sales::TMainForm &window, const QString &item, const QString &quantity)
    {
        vtl::test::focus(window.ui.kod);
        press(Qt::Key_A, Qt::ControlModifier);
        type(item + u'\n');
        press(Qt::Key_A, Qt::ControlModifier);
        type(quantity + u'\n');
        press(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), window.ui.to_pr);
    }
};

TEST_F(WindowThroughHAProxy, NextAddShowsTheLossAndTheOneAfterStoresOnTheNewWriter)
{
    galera::allNodesRun();
    const int killed = galera::writerNode(database().settings());
    ASSERT_NE(killed, 0) << "HAProxy sends no client to a node";
    auto window = openShown<sales::TMainForm>(salesStart(0), clerk5);
    vtl::test::focus(window->ui.klient);
    type(QStringLiteral("12\n"));
    typeUpToTheLastEnter(*window, QStringLiteral("21"), QStringLiteral("3"));
    press(Qt::Key_Return);
    const QString number = window->nomer->text();
    const auto lines = [&] {
        return value(QStringLiteral("select group_concat(quantity order by pkey) from vtl_sales_det where num=:N and typ=0"),
                     {{QStringLiteral("N"), number}});
    };
    ASSERT_EQ(lines(), QStringLiteral("3.000"));
    ASSERT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();

    // The writer is killed and the clerk adds at once, while HAProxy has not yet seen it die:
    // one message says the line was not stored, and the next Add stores it on the new writer.
    typeUpToTheLastEnter(*window, QStringLiteral("21"), QStringLiteral("2"));
    galera::run({QStringLiteral("kill"), QString::number(killed)});
    vtl::test::focus(window->ui.to_pr);
    press(Qt::Key_Return);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().text.contains(QStringLiteral("was not stored")))
        << messages.messages.first().text.toStdString();
    EXPECT_EQ(window->ui.kod->text(), QStringLiteral("21"));
    EXPECT_EQ(window->ui.kol->text(), QStringLiteral("2"));
    // The test's own connection goes through HAProxy too: it meets the loss once, unless
    // HAProxy's check closed it first, and its next statement reconnects.
    try {
        db().exec(QStringLiteral("select 1"));
    } catch (const vtl::db::Error &e) {
        EXPECT_TRUE(e.connectionLost()) << e.what();
    }
    EXPECT_EQ(lines(), QStringLiteral("3.000"));

    vtl::test::focus(window->ui.to_pr);
    press(Qt::Key_Return);
    EXPECT_EQ(messages.messages.size(), 1) << messages.errors().join(u'\n').toStdString();
    EXPECT_EQ(window->nomer->text(), number);
    EXPECT_EQ(lines(), QStringLiteral("3.000,2.000"));
    const int writer = galera::writerNode(database().settings());
    ASSERT_NE(writer, 0);
    EXPECT_NE(writer, killed);
    EXPECT_EQ(window->MySQL51.selectValue(QStringLiteral("select @@port")).toString(), galera::nodePorts()[writer - 1]);
    EXPECT_EQ(window->MySQL51.selectValue(QStringLiteral("select @user")).toLongLong(), clerk5);
    EXPECT_EQ(window->SQLQuery1.recordCount(), 2);

    galera::run({QStringLiteral("start"), QString::number(killed)});
}

} // namespace
} // namespace documents::test
