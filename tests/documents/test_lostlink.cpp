// A relay between the window and the server cuts the link at each moment of a line's Add
// (and of a correction's first entry into a line): the line ends stored once or not at all,
// the window shows what is stored and says so in one message, and pressing Add again never
// stores the line a second time.
#include "tests/documents/linesfixture.h"

#include "documents/protocol/tmainform.h"
#include "documents/receipt/tmainform.h"
#include "documents/receiptfix/tmainform.h"
#include "documents/sales/tmainform.h"
#include "documents/salesfix/tmainform.h"
#include "common/commandline.h"
#include "common/options.h"
#include "common/widgets/dbgrid.h"
#include "tests/db/dbtest.h"
#include "tests/support/cuttingrelay.h"
#include "tests/support/privateserver.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>

namespace documents::test {
namespace {

using Moment = vtl::test::CuttingRelay::Moment;

struct CutCase
{
    const char *label;
    const char *program;
    /// The Add of a later line is cut; else the first line's.
    bool laterLine;
    const char *statement;
    Moment moment;
    /// -1: either outcome may happen (the server runs the statement while the link is gone).
    int stored;
};

void PrintTo(const CutCase &c, std::ostream *out)
{
    *out << c.label;
}

// The line the clerk types: customer 12, item 21, the quantity, a price; in a protocol the
// first text is "21" and the price is the quantity.
void typeLine(document::TMainForm &window, const QString &quantity)
{
    if (auto *protocol = dynamic_cast<protocol::TMainForm *>(&window)) {
        protocol->ui.klient->setText(QStringLiteral("12"));
        protocol->ui.column1->setText(QStringLiteral("21"));
        protocol->ui.cena_r->setText(quantity);
    } else if (auto *sales = dynamic_cast<sales::TMainForm *>(&window)) {
        sales->ui.klient->setText(QStringLiteral("12"));
        sales->ui.kod->setText(QStringLiteral("21"));
        sales->ui.kol->setText(quantity);
        sales->ui.cena_r->setText(QStringLiteral("2"));
    } else {
        auto &receipt = dynamic_cast<receipt::TMainForm &>(window);
        receipt.klient->setText(QStringLiteral("12"));
        receipt.ui.kod->setText(QStringLiteral("21"));
        receipt.ui.kol->setText(quantity);
        receipt.ui.cena_d->setText(QStringLiteral("1.00"));
        receipt.ui.cena_r->setText(QStringLiteral("2.00"));
    }
}

/// A window whose link to the server goes through a relay that cuts it.
class RelayedTest : public LinesTest
{
protected:
    /// The module's start line with its port pointed at the relay.
    QStringList throughRelay(const Start &start)
    {
        QStringList arguments = startArguments(start, clerk5);
        arguments[arguments.indexOf(QStringLiteral("-o")) + 1] = QString::number(relay.port());
        return arguments;
    }

    vtl::test::CuttingRelay relay{database().settings().port};
};

class LostLink : public RelayedTest, public ::testing::WithParamInterface<CutCase>
{
protected:
    std::unique_ptr<document::TMainForm> openThroughRelay(const QString &program)
    {
        const Start start = program == QLatin1String("sales")      ? salesStart(0)
                            : program == QLatin1String("protocol") ? protocolStart()
                                                                   : receiptStart();
        auto window = open(program, throughRelay(start));
        vtl::test::showWindow(*window);
        return window;
    }

    /// Add, or in a protocol Enter in the price.
    static void pressAdd(document::TMainForm &window)
    {
        if (auto *protocol = dynamic_cast<protocol::TMainForm *>(&window)) {
            vtl::test::focus(protocol->ui.cena_r);
            vtl::test::press(Qt::Key_Return);
        } else if (auto *sales = dynamic_cast<sales::TMainForm *>(&window)) {
            sales->ui.Addbtn->click();
        } else {
            dynamic_cast<receipt::TMainForm &>(window).ui.Addbtn->click();
        }
    }

    static QLineEdit *item(document::TMainForm &window)
    {
        if (auto *protocol = dynamic_cast<protocol::TMainForm *>(&window))
            return protocol->ui.column1;
        if (auto *sales = dynamic_cast<sales::TMainForm *>(&window))
            return sales->ui.kod;
        return dynamic_cast<receipt::TMainForm &>(window).ui.kod;
    }

    /// Quantities (a protocol's prices) of the lines of every document of the table, document
    /// by document.
    static QString stored(const QString &program)
    {
        const QString table = program == QLatin1String("sales")      ? QStringLiteral("vtl_sales_det quantity")
                              : program == QLatin1String("protocol") ? QStringLiteral("vtl_protocol_det price")
                                                                     : QStringLiteral("vtl_del_det quantity");
        return value(QStringLiteral("select ifnull(group_concat(concat(num, ':', cast(%2 as unsigned)) order by pkey), '') from %1")
                         .arg(table.section(u' ', 0, 0), table.section(u' ', 1)));
    }
};

TEST_P(LostLink, TheLineIsStoredOnceOrNotAtAllAndTheWindowSaysWhich)
{
    const CutCase &c = GetParam();
    const QString program = QString::fromLatin1(c.program);
    auto window = openThroughRelay(program);
    QString before;
    if (c.laterLine) {
        typeLine(*window, QStringLiteral("1"));
        pressAdd(*window);
        ASSERT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();
        before = stored(program);
        ASSERT_FALSE(before.isEmpty());
    }
    typeLine(*window, QStringLiteral("3"));
    relay.cutAt(c.statement, c.moment);
    pressAdd(*window);
    ASSERT_TRUE(relay.cut()) << "no statement held " << c.statement;

    ASSERT_EQ(messages.messages.size(), 1) << messages.errors().join(u'\n').toStdString();
    const QString message = messages.messages.first().text;
    const QString after = stored(program);
    const bool wasStored = after != before;
    if (c.stored >= 0)
        EXPECT_EQ(wasStored, c.stored == 1) << after.toStdString();
    EXPECT_TRUE(message.contains(wasStored ? QStringLiteral("was stored in document") : QStringLiteral("was not stored")))
        << message.toStdString();
    // The window shows what is stored: the document's number and its lines.
    const QString number = after.section(u',', -1).section(u':', 0, 0);
    if (wasStored) {
        EXPECT_EQ(after.count(u','), before.isEmpty() ? 0 : before.count(u',') + 1) << after.toStdString();
        EXPECT_TRUE(after.endsWith(QStringLiteral(":3"))) << after.toStdString();
        EXPECT_EQ(window->nomer->text(), number);
        EXPECT_EQ(window->SQLQuery1.recordCount(), c.laterLine ? 2 : 1);
        EXPECT_TRUE(item(*window)->text().isEmpty());
    } else {
        EXPECT_EQ(item(*window)->text(), QStringLiteral("21"));
    }

    // The clerk presses Add again: a stored line is not sent twice, one not stored is stored now.
    // A protocol stores a line of empty texts too: there the clerk repeats only a line still typed.
    if (!wasStored || program != QLatin1String("protocol"))
        pressAdd(*window);
    EXPECT_EQ(messages.messages.size(), 1) << messages.errors().join(u'\n').toStdString();
    const QString final = stored(program);
    EXPECT_EQ(final.count(u':'), (c.laterLine ? 2 : 1)) << final.toStdString();
    EXPECT_EQ(final.section(u',', -1).section(u':', 1), QStringLiteral("3"));
    EXPECT_EQ(window->nomer->text(), final.section(u',', -1).section(u':', 0, 0));
    EXPECT_EQ(window->SQLQuery1.recordCount(), c.laterLine ? 2 : 1);
    if (c.laterLine)
        EXPECT_EQ(final.section(u',', 0, 0).section(u':', 0, 0), final.section(u',', -1).section(u':', 0, 0))
            << "the later line went to another document: " << final.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, LostLink,
    ::testing::Values(
        CutCase{"sales_first_claim_never_sent", "sales", false, "set @doc_claim", Moment::BeforeSending, 0},
        CutCase{"sales_first_call_never_sent", "sales", false, "call vtl_sales", Moment::BeforeSending, 0},
        CutCase{"sales_first_call_running", "sales", false, "call vtl_sales", Moment::AfterSending, -1},
        CutCase{"sales_first_call_answered", "sales", false, "call vtl_sales", Moment::AfterAnswer, 1},
        CutCase{"sales_first_number_read", "sales", false, "select @result", Moment::BeforeSending, 1},
        CutCase{"sales_first_placed_read", "sales", false, "select @placed", Moment::BeforeSending, 1},
        CutCase{"sales_later_call_never_sent", "sales", true, "call vtl_sales", Moment::BeforeSending, 0},
        CutCase{"sales_later_call_answered", "sales", true, "call vtl_sales", Moment::AfterAnswer, 1},
        CutCase{"sales_later_number_read", "sales", true, "select @result", Moment::BeforeSending, 1},
        CutCase{"sales_later_placed_read", "sales", true, "select @placed", Moment::AfterAnswer, 1},
        CutCase{"receipt_first_call_never_sent", "receipt", false, "call vtl_del_new", Moment::BeforeSending, 0},
        CutCase{"receipt_first_call_running", "receipt", false, "call vtl_del_new", Moment::AfterSending, -1},
        CutCase{"receipt_first_call_answered", "receipt", false, "call vtl_del_new", Moment::AfterAnswer, 1},
        CutCase{"receipt_first_number_read", "receipt", false, "select @result", Moment::BeforeSending, 1},
        CutCase{"receipt_later_call_answered", "receipt", true, "call vtl_del_old", Moment::AfterAnswer, 1},
        CutCase{"protocol_first_claim_never_sent", "protocol", false, "set @doc_claim", Moment::BeforeSending, 0},
        CutCase{"protocol_first_call_never_sent", "protocol", false, "call vtl_protocol", Moment::BeforeSending, 0},
        CutCase{"protocol_first_call_running", "protocol", false, "call vtl_protocol", Moment::AfterSending, -1},
        CutCase{"protocol_first_call_answered", "protocol", false, "call vtl_protocol", Moment::AfterAnswer, 1},
        CutCase{"protocol_first_number_read", "protocol", false, "select @result", Moment::BeforeSending, 1},
        CutCase{"protocol_later_call_never_sent", "protocol", true, "call vtl_protocol", Moment::BeforeSending, 0},
        CutCase{"protocol_later_call_answered", "protocol", true, "call vtl_protocol", Moment::AfterAnswer, 1}),
    [](const ::testing::TestParamInfo<CutCase> &info) { return std::string(info.param.label); });

struct CorrectionCut
{
    const char *label;
    const char *program;
    const char *statement;
    Moment moment;
    /// -1: either outcome may happen (the server runs the statement while the link is gone).
    int stored;
};

void PrintTo(const CorrectionCut &c, std::ostream *out)
{
    *out << c.label;
}

// A correction's first entry into a line of the corrected document 12 (5 of item 21) makes the
// correction and its line: cut at each moment, it ends stored once or not at all.
class LostCorrectionLink : public RelayedTest, public ::testing::WithParamInterface<CorrectionCut>
{
protected:
    bool sales() const { return QLatin1String(GetParam().program) == QLatin1String("salesfix"); }

    /// The corrected document: 5 of item 21 from or to counterparty 12, number 12.
    void correctedDocument()
    {
        const auto clerk = connectAs(clerk5);
        if (sales()) {
            clerk->exec(QStringLiteral("call vtl_sales(21, 5, 2, 0, 20, 0, 12, 12, @result)"));
            return;
        }
        db().exec(QStringLiteral("insert into vtl_del_mast (num, typ, id_cp, usr, dat, dat_cash) "
                                 "values (12, 0, 12, 5, curdate(), curdate())"));
        clerk->exec(QStringLiteral("call vtl_del_old(21, 5, 1, 0, 1, 25, 1.25, '0000-00-00', '', '', 20, 0, 12, @r)"));
    }

    /// Number and quantity of every correction line, and the number of correction headers.
    QString corrections() const
    {
        const QString family = sales() ? QStringLiteral("vtl_sales") : QStringLiteral("vtl_del");
        return value(QStringLiteral("select concat(ifnull((select group_concat(concat(num, ':', cast(-quantity as unsigned)) "
                                    "order by pkey) from %1_det where typ=1), ''), ' in ', "
                                    "(select count(*) from %1_mast where typ=1))")
                         .arg(family));
    }

    /// Types `quantity` into the Correction cell of item 21's line.
    static void correct(document::TMainForm &window, const QString &quantity)
    {
        ASSERT_EQ(window.SQLQuery1.recordCount(), 1);
        vtl::test::editCell(window.DBGrid1, 0, window.DBGrid1->columnOfField(QStringLiteral("korekciq")), quantity);
    }
};

TEST_P(LostCorrectionLink, TheCorrectionIsStoredOnceOrNotAtAllAndTheWindowSaysWhich)
{
    const CorrectionCut &c = GetParam();
    correctedDocument();
    const Start start = sales() ? salesfixStart(1) : receiptfixStart();
    auto window = open(QString::fromLatin1(c.program), throughRelay(start));
    vtl::test::showWindow(*window);
    auto &correction = dynamic_cast<document::TCorrectionForm &>(*window);
    correction.nomerdok->setText(QStringLiteral("12"));
    ASSERT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();

    relay.cutAt(c.statement, c.moment);
    correct(*window, QStringLiteral("2"));
    ASSERT_TRUE(relay.cut()) << "no statement held " << c.statement;

    ASSERT_EQ(messages.messages.size(), 1) << messages.errors().join(u'\n').toStdString();
    const QString message = messages.messages.first().text;
    const QString after = corrections();
    const bool wasStored = after != QStringLiteral(" in 0");
    if (c.stored >= 0)
        EXPECT_EQ(wasStored, c.stored == 1) << after.toStdString();
    EXPECT_TRUE(message.contains(wasStored ? QStringLiteral("was stored in document") : QStringLiteral("was not stored")))
        << message.toStdString();
    const QString number = after.section(u':', 0, 0);
    if (wasStored) {
        EXPECT_EQ(after, number + QStringLiteral(":2 in 1"));
        EXPECT_EQ(window->nomer->text(), number);
    }
    // The window shows the corrected line as stored.
    ASSERT_EQ(window->SQLQuery1.recordCount(), 1);
    EXPECT_EQ(window->SQLQuery1.field(QStringLiteral("korekciq")).toDouble(), wasStored ? 2.0 : 0.0);

    // The clerk types the correction again: it is stored once, in one correction.
    correct(*window, QStringLiteral("2"));
    EXPECT_EQ(messages.messages.size(), 1) << messages.errors().join(u'\n').toStdString();
    const QString final = corrections();
    EXPECT_EQ(final, window->nomer->text() + QStringLiteral(":2 in 1"));
    EXPECT_EQ(window->SQLQuery1.field(QStringLiteral("korekciq")).toDouble(), 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, LostCorrectionLink,
    ::testing::Values(
        CorrectionCut{"salesfix_claim_never_sent", "salesfix", "set @doc_claim", Moment::BeforeSending, 0},
        CorrectionCut{"salesfix_call_never_sent", "salesfix", "call vtl_salesfix", Moment::BeforeSending, 0},
        CorrectionCut{"salesfix_call_running", "salesfix", "call vtl_salesfix", Moment::AfterSending, -1},
        CorrectionCut{"salesfix_call_answered", "salesfix", "call vtl_salesfix", Moment::AfterAnswer, 1},
        CorrectionCut{"salesfix_number_read", "salesfix", "select @result", Moment::BeforeSending, 1},
        CorrectionCut{"receiptfix_call_never_sent", "receiptfix", "call vtl_del_cor", Moment::BeforeSending, 0},
        CorrectionCut{"receiptfix_call_running", "receiptfix", "call vtl_del_cor", Moment::AfterSending, -1},
        CorrectionCut{"receiptfix_call_answered", "receiptfix", "call vtl_del_cor", Moment::AfterAnswer, 1},
        CorrectionCut{"receiptfix_number_read", "receiptfix", "select @result", Moment::BeforeSending, 1}),
    [](const ::testing::TestParamInfo<CorrectionCut> &info) { return std::string(info.param.label); });

// A server of the test's own, killed with SIGKILL in the middle of a clerk's burst of Adds and
// started again: the clerk presses Add until the window shows each line stored, and every line
// is in the invoice once, its totals agreeing with its lines.
class KilledServer : public LinesTest
{
protected:
    void SetUp() override
    {
        LinesTest::SetUp();
        vtl::db::Connection &db = own.connection();
        db.exec(QStringLiteral("insert into vtl_users (id, name, pass) values (5, 'Clerk Five', '')"));
        db.exec(QStringLiteral("insert into vtl_cp (id, name) values (12, 'Route 7 Logistics')"));
        db.exec(QStringLiteral("insert into vtl_items (id, name, price, measure) values (21, 'Cable tie', 0.05, 0)"));
        db.exec(QStringLiteral("update vtl_options set param='1' where name='sell_more_than_available'"));
    }

    /// What the database holds, read on a session of its own: the server may be away.
    QString stored(const QString &sql)
    {
        vtl::db::Connection reader(own.settings());
        reader.open();
        return reader.selectValue(sql).toString();
    }

    vtl::test::PrivateServer server;
    vtl::test::TestDatabase own{vtl::test::TestDatabase::Content::Schema, server.settings()};
};

TEST_F(KilledServer, EveryLineOfABurstIsStoredOnceOrNotAtAll)
{
    const vtl::db::ConnectionSettings s = own.settings();
    const QString line = vtl::startlineHead(QStringLiteral("sales")) +
                         vtl::connectionargs(s.database, s.user, s.password, s.host, s.port) + vtl::userOption(clerk5) +
                         vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), clerk5}})) + vtl::typeTail(0);
    auto window = open(QStringLiteral("sales"), vtl::splitCommandLine(line).mid(1));
    vtl::test::showWindow(*window);
    auto &sales = dynamic_cast<sales::TMainForm &>(*window);
    ASSERT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();

    constexpr int lines = 40;
    std::atomic<int> added = 0;
    std::thread killer([&] {
        while (added < 8)
            QThread::msleep(1);
        server.kill();
        server.start();
    });
    QElapsedTimer burst;
    burst.start();
    for (int quantity = 1; quantity <= lines && burst.elapsed() < 120000; ++quantity) {
        typeLine(*window, QString::number(quantity));
        // A line the window keeps typed was not stored (or its fate is read at the next Add).
        for (int press = 0; press < 10 && !sales.ui.kod->text().isEmpty(); ++press)
            sales.ui.Addbtn->click();
        ASSERT_TRUE(sales.ui.kod->text().isEmpty()) << "line " << quantity << " never stored";
        ++added;
    }
    killer.join();

    EXPECT_EQ(stored(QStringLiteral("select count(*) from vtl_sales_mast")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("select concat(count(*), ' ', count(distinct quantity), ' ', min(cast(quantity as unsigned)), ' ', "
                                    "max(cast(quantity as unsigned))) from vtl_sales_det")),
              QStringLiteral("%1 %1 1 %1").arg(lines));
    vtl::db::Connection checker(own.settings());
    checker.open();
    EXPECT_EQ(dbtest::inconsistencies(checker), QStringList());
    for (const vtl::Message &message : messages.messages)
        EXPECT_TRUE(message.text.contains(QStringLiteral("connection")) || message.text.contains(QStringLiteral("server")))
            << message.text.toStdString();
    EXPECT_EQ(window->SQLQuery1.recordCount(), lines);
}

// A correction typed while the server is away: the window cannot learn its outcome and says so;
// with the server back, the next entry reads it back first (not stored: the grid shows the stored
// lines again and the clerk types the correction again), and it is then stored once.
TEST_F(KilledServer, ACorrectionWhoseOutcomeIsUnknownIsReadBackAtTheNextEntry)
{
    vtl::db::Connection &db = own.connection();
    db.exec(QStringLiteral("set @user := 5"));
    db.exec(QStringLiteral("call vtl_sales(21, 5, 2, 0, 20, 0, 12, 12, @result)"));
    const vtl::db::ConnectionSettings s = own.settings();
    const QString line = vtl::startlineHead(QStringLiteral("salesfix")) +
                         vtl::connectionargs(s.database, s.user, s.password, s.host, s.port) + vtl::userOption(clerk5) +
                         vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), clerk5}})) + vtl::typeTail(1);
    auto window = open(QStringLiteral("salesfix"), vtl::splitCommandLine(line).mid(1));
    vtl::test::showWindow(*window);
    dynamic_cast<document::TCorrectionForm &>(*window).nomerdok->setText(QStringLiteral("12"));
    ASSERT_EQ(window->SQLQuery1.recordCount(), 1);
    ASSERT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();
    const int cell = window->DBGrid1->columnOfField(QStringLiteral("korekciq"));

    // With the server away, the click into the grid meets the loss too (the header is read
    // again): what counts here is the correction's own message, the last one.
    server.stop();
    vtl::test::editCell(window->DBGrid1, 0, cell, QStringLiteral("2"));
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_TRUE(messages.messages.last().text.contains(QStringLiteral("cannot be reached")))
        << messages.errors().join(u'\n').toStdString();

    server.start();
    const qsizetype away = messages.messages.size();
    vtl::test::editCell(window->DBGrid1, 0, cell, QStringLiteral("2"));
    ASSERT_EQ(messages.messages.size(), away + 1) << messages.errors().join(u'\n').toStdString();
    EXPECT_TRUE(messages.messages.last().text.contains(QStringLiteral("was not stored")))
        << messages.messages.last().text.toStdString();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from vtl_sales_det where typ=1")), QStringLiteral("0"));
    ASSERT_EQ(window->SQLQuery1.recordCount(), 1);
    EXPECT_EQ(window->SQLQuery1.field(QStringLiteral("korekciq")).toDouble(), 0.0);

    vtl::test::editCell(window->DBGrid1, 0, cell, QStringLiteral("2"));
    EXPECT_EQ(messages.messages.size(), away + 1) << messages.errors().join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("select concat(count(*), ' ', cast(-sum(quantity) as unsigned)) from vtl_sales_det "
                                    "where typ=1")),
              QStringLiteral("1 2"));
    EXPECT_EQ(stored(QStringLiteral("select num from vtl_sales_mast where typ=1")), window->nomer->text());
}

} // namespace
} // namespace documents::test
