#include "common/cipher.h"
#include "common/commandline.h"
#include "common/options.h"
#include "common/process.h"
#include "common/translation.h"
#include "lists/payments/tmainform.h"
#include "tests/lists/listsfixture.h"
#include "tests/support/guimessagerecorder.h"
#include "tests/support/privateserver.h"
#include "tests/support/cuttingrelay.h"
#include "tests/support/gui.h"

#include <QTest>

#include <chrono>

namespace lists::test {
namespace {

constexpr int customer = 900;

class Payments : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        vtl::setProgramName(QStringLiteral("payments"));
        db().exec("delete from vtl_sales_cash where num>=9000");
        db().exec("delete from vtl_sales_mast where num>=9000");
        db().exec("delete from vtl_del_cash where num>=9000");
        db().exec("delete from vtl_del_mast where num>=9000");
        db().exec("insert ignore into vtl_cp (id, name) values (900, 'Payments fixture Ltd.')");
        // In the range; before it but open; before it and settled; total 0; wastage.
        db().exec("insert into vtl_sales_mast (num, typ, id_cp, dat, type_pay, total) values "
                  "(9001, 0, 900, curdate(), 0, 100), (9002, 0, 900, curdate() - interval 40 day, 0, 50), "
                  "(9003, 0, 900, curdate() - interval 40 day, 0, 30), (9004, 0, 900, curdate(), 0, 0), "
                  "(9005, 6, 900, curdate(), 0, 20)");
        db().exec("insert into vtl_sales_cash (dat, num, typ, type_pay, amount) values (curdate(), 9003, 0, 0, 30)");
        db().exec("insert into vtl_del_mast (num, typ, id_cp, dat, type_pay, total) values "
                  "(9011, 0, 900, curdate(), 0, 70)");
    }

    std::unique_ptr<payments::TMainForm> show(const QString &tail = {}, const QString &lang = "en")
    {
        vtl::loadtranslation(lang);
        auto window = std::make_unique<payments::TMainForm>(lang, vtl::splitCommandLine(
            startline("payments", 0) + tail).mid(1));
        window->show();
        window->klient->setText(QString::number(customer));
        return window;
    }

    static Texts documents(payments::TMainForm &window)
    {
        QStringList list;
        for (window.SQLQuery1.first(); !window.SQLQuery1.eof(); window.SQLQuery1.next())
            list << window.SQLQuery1.field("nomer").toString() + " " + window.SQLQuery1.field("tipname").toString();
        return texts(list);
    }

    static void clickAction(payments::TMainForm &window, QAction *action)
    {
        vtl::test::click(window.ToolBar1->widgetForAction(action));
    }
};

TEST_F(Payments, ListsTheRangeAndEveryOpenDocumentButEmptyAndWastage)
{
    auto window = show();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    const QString invoice = value("select name from vtl_type_sales where id=0");
    EXPECT_EQ(documents(*window), (Texts{("9002 " + invoice).toStdString(), ("9001 " + invoice).toStdString()}));
    window->klient->setText("9x");
    EXPECT_EQ(documents(*window).size(), 2u) << "a box without a whole number keeps the list";
}

// An end date left empty would compare as no range at all: the documents stay as listed
// and leaving the field says so.
TEST_F(Payments, AnEmptyEndDateKeepsTheDocuments)
{
    auto window = show();
    ASSERT_EQ(documents(*window).size(), 2u);
    vtl::test::focus(window->d2);
    window->d2->selectAll();
    vtl::test::type(QStringLiteral("\b"));
    EXPECT_EQ(documents(*window).size(), 2u);
    vtl::test::focus(window->d1);
    EXPECT_EQ(messages.errors(), QStringList{"End date needs a date."});
    EXPECT_EQ(documents(*window).size(), 2u);
}

TEST_F(Payments, APaymentIsAddedByDoubleClickTypedAndThePaidAmountReadAgain)
{
    auto window = show();
    window->SQLQuery1.locate("nomer", 9001);
    vtl::test::doubleClickCell(window->DBGrid1, window->SQLQuery1.recNo(), 1);
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    ASSERT_EQ(value("select count(*) from vtl_sales_cash where num=9001 and typ=0 and dat=curdate()"), "1");
    EXPECT_EQ(window->DBGrid2->currentIndex().column(), 6) << "the Paid column is ready for the amount";
    vtl::test::press(Qt::Key_Return);
    vtl::test::type("40");
    vtl::test::press(Qt::Key_Return);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(value("select paid from vtl_sales_mast where num=9001 and typ=0"), "40.00");
    EXPECT_EQ(window->SQLQuery1.field("nomer").toString(), "9001") << "the same document stays current";
    EXPECT_EQ(window->SQLQuery1.field("plsuma").toString(), "40.00");

    messages.answer(vtl::Answer::Yes);
    clickAction(*window, window->delbtn);
    EXPECT_EQ(value("select paid from vtl_sales_mast where num=9001 and typ=0"), "0.00");
    EXPECT_EQ(messages.messages.last().caption, "Delete");
}

TEST_F(Payments, PrintSendsTheCounterpartysReportOfTheMode)
{
    for (const auto &[tail, report] : {std::pair{QString(), 20}, std::pair{QStringLiteral(" -i d"), 21}}) {
        vtl::ProcessRecorder recorder;
        auto window = show(tail);
        clickAction(*window, window->printbtn);
        const vtl::db::ConnectionSettings &s = window->MySQL51.settings();
        ASSERT_EQ(recorder.commandLines().size(), 1);
        // The enciphered values differ at each call; compare what they carry.
        const QStringList sent = vtl::splitCommandLine(recorder.commandLines()[0]);
        EXPECT_EQ(sent.value(0), vtl::executableName("printdock"));
        EXPECT_EQ(vtl::option(u'i', "item", sent.mid(1)), QString::number(report));
        EXPECT_EQ(vtl::option(u'd', "db", sent.mid(1)), s.database);
        EXPECT_EQ(vtl::decrypt(vtl::option(u'q', "query", sent.mid(1))), "\"set @idcp:=900;\"");
    }
}

TEST_F(Payments, MadePaymentsWorkOnReceipts)
{
    auto window = show(" -i d");
    const QString receipt = value("select name from vtl_type_del where id=0");
    EXPECT_EQ(documents(*window), Texts{("9011 " + receipt).toStdString()});
    clickAction(*window, window->addbtn);
    EXPECT_EQ(value("select count(*) from vtl_del_cash where num=9011"), "1");
}

TEST_F(Payments, DeleteWithoutPaymentsAsksAndDoesNothingInTheLanguagesRule)
{
    for (const auto &[lang, caption] : {std::pair{QStringLiteral("bg"), QStringLiteral("Изтриване")},
                                        std::pair{QStringLiteral("fr"), QStringLiteral("Delete")}}) {
        auto window = show({}, lang);
        messages.answer(vtl::Answer::Yes);
        clickAction(*window, window->delbtn);
        EXPECT_EQ(messages.messages.last().caption, caption);
    }
    EXPECT_EQ(value("select count(*) from vtl_sales_cash where num=9003"), "1");
}

// A payment saved or deleted while the counterparty box is cleared or half-typed: the
// documents stay as shown instead of being read for an id the box does not hold.
TEST_F(Payments, ABoxWithoutAWholeNumberLeavesTheDocumentsAsTheyAre)
{
    for (const QString &box : {QString(), QStringLiteral("9x")}) {
        auto window = show();
        window->SQLQuery1.locate("nomer", 9001);
        clickAction(*window, window->addbtn);
        window->klient->setText(box);
        vtl::test::focus(window->DBGrid2);
        window->DBGrid2->setCurrentIndex(window->DBGrid2->model()->index(window->SQLQuery2.recNo(), 6));
        vtl::test::press(Qt::Key_Return);
        vtl::test::type("25");
        vtl::test::press(Qt::Key_Return);
        EXPECT_EQ(value("select paid from vtl_sales_mast where num=9001 and typ=0"), "25.00");
        EXPECT_EQ(window->SQLQuery1.field("nomer").toString(), "9001");
        messages.answer(vtl::Answer::Yes);
        clickAction(*window, window->delbtn);
        EXPECT_EQ(value("select count(*) from vtl_sales_cash where num=9001"), "0");
        EXPECT_EQ(documents(*window).size(), 2u);
        EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    }
}

// Started for a database it cannot reach, the window opens and says why.
TEST_F(Payments, AFailedStartShowsTheServersTextAndOpensTheWindow)
{
    vtl::db::ConnectionSettings s = database().settings();
    const QString line = vtl::startlineHead("payments") +
        vtl::connectionargs("vtl_no_such_database", s.user, s.password, s.host, s.port);
    payments::TMainForm window("en", vtl::splitCommandLine(line).mid(1));
    window.show();
    ASSERT_EQ(messages.errors().size(), 1);
    // The server's own text: root hears of an unknown database, the suite's account is
    // refused a database it holds no grant on.
    const QStringList serverTexts{"Unknown database 'vtl_no_such_database'",
                                  QStringLiteral("Access denied for user '%1'@'%' to database 'vtl_no_such_database'").arg(s.user)};
    EXPECT_TRUE(serverTexts.contains(messages.errors().first())) << messages.errors().first().toStdString();
    window.klient->setText("900");
    EXPECT_FALSE(window.SQLQuery1.isOpen());
}

// The server restarted under an open window: the next save shows the server's text and
// keeps the typed amount, the one after it stores that amount once on a new session with
// the preamble's settings.
TEST(PaymentsReconnect, ARestartCostsOneMessageAndNothingTyped)
{
    vtl::test::PrivateServer server;
    vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Schema, server.settings());
    vtl::db::Connection &db = database.connection();
    db.exec("insert into vtl_cp (id, name) values (900, 'Payments fixture Ltd.')");
    db.exec("insert into vtl_sales_mast (num, typ, id_cp, dat, type_pay, total) values (9001, 0, 900, curdate(), 0, 100)");
    vtl::test::MessageRecorder messages;
    const vtl::db::ConnectionSettings s = database.settings();
    const QString line = vtl::startlineHead("payments") + vtl::connectionargs(s.database, s.user, s.password, s.host, s.port);
    payments::TMainForm window("en", vtl::splitCommandLine(line).mid(1));
    vtl::test::showWindow(window);
    window.klient->setText("900");
    window.addbtn->trigger();
    const auto typeAmount = [&](const QString &amount) {
        vtl::test::focus(window.DBGrid2);
        window.DBGrid2->setCurrentIndex(window.DBGrid2->model()->index(window.SQLQuery2.recNo(), 6));
        vtl::test::press(Qt::Key_Return);
        vtl::test::press(Qt::Key_A, Qt::ControlModifier);
        vtl::test::type(amount);
        vtl::test::press(Qt::Key_Return);
    };
    // A connection of its own each time: the test's sessions go with the restart as well.
    const auto stored = [&](const QString &sql) {
        vtl::db::Connection reader(database.settings());
        reader.open();
        return reader.selectValue(sql).toString();
    };
    const auto paid = [&] { return stored("select paid from vtl_sales_mast where num=9001"); };
    typeAmount("40");
    ASSERT_EQ(paid(), "40.00");
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();

    server.restart();
    typeAmount("55");
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first() == "Lost connection to server during query" ||
                messages.errors().first() == "Server has gone away")
        << messages.errors().first().toStdString();
    EXPECT_EQ(window.SQLQuery2.field("suma").value().toDouble(), 55.0) << "the typed amount stays";
    EXPECT_EQ(paid(), "40.00");

    // The next save: the cell is left once more with the amount it shows.
    typeAmount(window.SQLQuery2.field("suma").toString());
    EXPECT_EQ(messages.errors().size(), 1) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(paid(), "55.00");
    EXPECT_EQ(stored("select count(*) from vtl_sales_cash where num=9001"), "1");
    EXPECT_EQ(window.MySQL51.selectValue("select @@autocommit").toInt(), 1);
    EXPECT_EQ(window.MySQL51.selectValue("select @@character_set_client").toString(), "utf8mb3");
}

// A payments window on a private server of its own, with a document of 100 to pay and one
// payment row typed 40, for the cases where the server goes away.
class PaymentsAway : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vtl::db::Connection &db = database.connection();
        db.exec("insert into vtl_cp (id, name) values (900, 'Payments fixture Ltd.')");
        db.exec("insert into vtl_sales_mast (num, typ, id_cp, dat, type_pay, total) values (9001, 0, 900, curdate(), 0, 100)");
    }

    std::unique_ptr<payments::TMainForm> show(int port)
    {
        const vtl::db::ConnectionSettings s = database.settings();
        const QString line = vtl::startlineHead("payments") + vtl::connectionargs(s.database, s.user, s.password, s.host, port);
        auto window = std::make_unique<payments::TMainForm>("en", vtl::splitCommandLine(line).mid(1));
        // Each save the server misses waits this long for it.
        window->MySQL51.setReconnectWindow(std::chrono::seconds(1));
        vtl::test::showWindow(*window);
        window->klient->setText("900");
        window->addbtn->trigger();
        typeAmount(*window, "40");
        EXPECT_EQ(paid(), "40.00");
        EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
        return window;
    }

    static void typeAmount(payments::TMainForm &window, const QString &amount)
    {
        vtl::test::focus(window.DBGrid2);
        window.DBGrid2->setCurrentIndex(window.DBGrid2->model()->index(window.SQLQuery2.recNo(), 6));
        vtl::test::press(Qt::Key_Return);
        vtl::test::press(Qt::Key_A, Qt::ControlModifier);
        vtl::test::type(amount);
        vtl::test::press(Qt::Key_Return);
    }

    /// The cell is left once more with the amount it shows.
    static void saveAgain(payments::TMainForm &window) { typeAmount(window, window.SQLQuery2.field("suma").toString()); }

    // A connection of its own each time: the test's sessions go with the server as well.
    QString stored(const QString &sql)
    {
        vtl::db::Connection reader(database.settings());
        reader.open();
        return reader.selectValue(sql).toString();
    }
    QString paid() { return stored("select paid from vtl_sales_mast where num=9001"); }

    vtl::test::PrivateServer server;
    vtl::test::TestDatabase database{vtl::test::TestDatabase::Content::Schema, server.settings()};
    vtl::test::MessageRecorder messages;
};

// Saved twice while the server is down (the link lost, then no server to connect to): the
// typed amount stays pending each time and is stored once the server is back.
TEST_F(PaymentsAway, TheAmountTypedWhileTheServerIsDownIsStoredWhenItIsBack)
{
    auto window = show(database.settings().port);
    server.stop();
    typeAmount(*window, "55");
    saveAgain(*window);
    ASSERT_EQ(messages.errors().size(), 2) << messages.errors().join('\n').toStdString();
    EXPECT_TRUE(messages.errors().last().startsWith("Can't connect")) << messages.errors().last().toStdString();
    EXPECT_EQ(window->SQLQuery2.field("suma").value().toDouble(), 55.0) << "the typed amount stays";

    server.start();
    saveAgain(*window);
    EXPECT_EQ(messages.errors().size(), 2) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(paid(), "55.00");
    EXPECT_EQ(stored("select count(*) from vtl_sales_cash where num=9001"), "1");
    EXPECT_EQ(window->SQLQuery2.field("suma").value().toDouble(), 55.0);
}

// The link cut before the update reaches the server, or after the server stored it and
// before its answer came back: the amount stays typed, and the next save stores it once.
TEST_F(PaymentsAway, ASaveCutAtEitherSideOfTheServerIsStoredOnceByTheNext)
{
    using Moment = vtl::test::CuttingRelay::Moment;
    for (const Moment moment : {Moment::BeforeSending, Moment::AfterAnswer}) {
        SCOPED_TRACE(moment == Moment::BeforeSending ? "before sending" : "after the answer");
        database.connection().exec("delete from vtl_sales_cash");
        vtl::test::CuttingRelay relay(database.settings().port);
        messages.messages.clear();
        auto window = show(relay.port());
        relay.cutAt("update vtl_sales_cash", moment);
        typeAmount(*window, "55");
        ASSERT_TRUE(relay.cut());
        EXPECT_EQ(messages.errors().size(), 1);
        EXPECT_EQ(paid(), moment == Moment::BeforeSending ? "40.00" : "55.00");
        EXPECT_EQ(window->SQLQuery2.field("suma").value().toDouble(), 55.0) << "the typed amount stays";
        saveAgain(*window);
        EXPECT_EQ(messages.errors().size(), 1) << messages.errors().join('\n').toStdString();
        EXPECT_EQ(paid(), "55.00");
        EXPECT_EQ(stored("select count(*) from vtl_sales_cash where num=9001"), "1");
    }
}

TEST_F(Payments, EveryTextHasAnEntryInEachCatalogue)
{
    auto window = show();
    expectEveryTextInCatalogues("payments", {window.get(), window->SearchForm.get()});
}

} // namespace
} // namespace lists::test
