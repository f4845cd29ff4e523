#include "common/db/query.h"
#include "tests/db/dbtest.h"

#include <functional>
#include <thread>

using namespace dbtest;

namespace {

// A window that starts a new document claims it with a token of its own (@doc_claim): the
// storing routine then stores into the header holding the claim, or creates one that gets
// it, under the proposed number when it is free and else the next free number of the series.
class ClaimTest : public DatabaseTest
{
protected:
    std::unique_ptr<Connection> secondClerk = schemaDatabase().connect();

    static void claim(Connection &connection, const QString &token)
    {
        connection.exec(QStringLiteral("set @doc_claim := :C"), {{"C", token.isEmpty() ? QVariant() : QVariant(token)}});
    }
    static qlonglong result(Connection &connection)
    {
        return connection.selectValue(QStringLiteral("select @result as nomer")).toLongLong();
    }
    qlonglong next(const QString &mast, const QString &types, int type)
    {
        return 1 + whole(QStringLiteral("select ifnull(max(m.num), 0) from %1 m join %2 t on t.id = m.typ"
                                        " where t.series = (select series from %2 where id = :T)")
                             .arg(mast, types),
                         {{"T", type}});
    }
};

/// One storing routine as a window calls it: stores one line of the clerk's (0 or 1) under the
/// proposed number and returns @result.
struct Storing
{
    const char *name;
    QString mast;
    QString types;
    int type;
    std::function<qlonglong(Connection &, qlonglong proposed, int clerk)> store;
};

// Two clerks start a new document each, on one proposed number, for one counterparty: two
// headers, each holding its clerk's claim and lines. A clerk who sends its first line again
// (as after a lost link, with the proposal) finds its own document by the claim.
TEST_F(ClaimTest, TwoClerksOnOneProposedNumberGetADocumentEach)
{
    const int item = newItem();
    const int secondItem = newItem();
    newBatch(item, 100);
    newBatch(secondItem, 100);
    const int customer = newCounterparty();
    const auto sales = [&](const QString &routine, int type) {
        return [=](Connection &connection, qlonglong proposed, int clerk) {
            connection.exec(QStringLiteral("call %1(:I, 1, :PRICE, 0, 20, :T, :CP, :N, @result)").arg(routine),
                            {{"I", item}, {"PRICE", 2 + clerk}, {"T", type}, {"CP", customer}, {"N", proposed}});
            return result(connection);
        };
    };
    // Two lines of one invoice, and of one receipt, for the corrections, one line a clerk.
    const qlonglong invoice = sell(QStringLiteral("vtl_sales"), item, 2, 0, customer, next("vtl_sales_mast", "vtl_type_sales", 0));
    sell(QStringLiteral("vtl_sales"), secondItem, 2, 0, customer, invoice);
    const auto invoiceLine = [&](int clerk) {
        return whole(QStringLiteral("select pkey from vtl_sales_det where num = :N and typ = 0 and id = :I"),
                     {{"N", invoice}, {"I", clerk == 0 ? item : secondItem}});
    };
    const qlonglong receiptBatch = newBatch(item, 10);
    const qlonglong receipt = whole(QStringLiteral("select num from vtl_del_det where pkey = :B"), {{"B", receiptBatch}});
    db().exec(QStringLiteral("call vtl_del_old(:I, 10, 10, 0, 10, 25, 12.5, '0000-00-00', '', '', 20, 0, :N, @result)"),
              {{"I", secondItem}, {"N", receipt}});
    const auto receiptLine = [&](int clerk) {
        return whole(QStringLiteral("select pkey from vtl_del_det where num = :N and typ = 0 and id = :I"),
                     {{"N", receipt}, {"I", clerk == 0 ? item : secondItem}});
    };

    const Storing routines[] = {
        {"vtl_sales", QStringLiteral("vtl_sales_mast"), QStringLiteral("vtl_type_sales"), 4, sales(QStringLiteral("vtl_sales"), 4)},
        {"vtl_prof", QStringLiteral("vtl_prof_mast"), QStringLiteral("vtl_type_sales"), 2, sales(QStringLiteral("vtl_prof"), 2)},
        {"vtl_protocol", QStringLiteral("vtl_protocol_mast"), QStringLiteral("vtl_type_protocol"), 0,
         [&](Connection &connection, qlonglong proposed, int clerk) {
             connection.exec(QStringLiteral("call vtl_protocol('a', 'b', 'c', 'd', 'text', '', '', '', :PRICE, 0, :CP, :N,"
                                            " @result)"),
                             {{"PRICE", 2 + clerk}, {"CP", customer}, {"N", proposed}});
             return result(connection);
         }},
        {"vtl_del_new", QStringLiteral("vtl_del_mast"), QStringLiteral("vtl_type_del"), 0,
         [&](Connection &connection, qlonglong, int clerk) {
             connection.exec(QStringLiteral("call vtl_del_new(:I, 1, :PRICE, 0, :PRICE, 25, 3, '0000-00-00', '', '', 20, 0,"
                                            " curdate(), '0000-00-00', 0, :CP, @result)"),
                             {{"I", item}, {"PRICE", 2 + clerk}, {"CP", customer}});
             return result(connection);
         }},
        {"vtl_salesfix", QStringLiteral("vtl_sales_mast"), QStringLiteral("vtl_type_sales"), 1,
         [&](Connection &connection, qlonglong proposed, int clerk) {
             connection.exec(QStringLiteral("call vtl_salesfix(0, :LINE, :DOC, -1, 1, :N, :CP, @result)"),
                             {{"LINE", invoiceLine(clerk)}, {"DOC", invoice}, {"N", proposed}, {"CP", customer}});
             return result(connection);
         }},
        {"vtl_del_cor", QStringLiteral("vtl_del_mast"), QStringLiteral("vtl_type_del"), 1,
         [&](Connection &connection, qlonglong proposed, int clerk) {
             connection.exec(QStringLiteral("call vtl_del_cor(0, :LINE, :DOC, -1, 1, :N, :CP, @result)"),
                             {{"LINE", receiptLine(clerk)}, {"DOC", receipt}, {"N", proposed}, {"CP", customer}});
             return result(connection);
         }},
    };
    Connection *clerks[] = {&db(), secondClerk.get()};
    secondClerk->exec(QStringLiteral("set @user := 0"));
    for (const Storing &routine : routines) {
        SCOPED_TRACE(routine.name);
        const qlonglong proposed = next(routine.mast, routine.types, routine.type);
        const QString tokens[] = {QStringLiteral("a%1").arg(routine.name).leftJustified(32, u'0'),
                                  QStringLiteral("b%1").arg(routine.name).leftJustified(32, u'0')};
        qlonglong numbers[2];
        for (int clerk = 0; clerk < 2; ++clerk) {
            claim(*clerks[clerk], tokens[clerk]);
            numbers[clerk] = routine.store(*clerks[clerk], proposed, clerk);
        }
        EXPECT_EQ(numbers[0], proposed);
        EXPECT_NE(numbers[1], numbers[0]);
        for (int clerk = 0; clerk < 2; ++clerk) {
            // The correction routines store one correction a line: the line again changes it.
            EXPECT_EQ(routine.store(*clerks[clerk], proposed, clerk), numbers[clerk]);
            EXPECT_EQ(text(QStringLiteral("select claim from %1 where num = :N and typ = :T").arg(routine.mast),
                           {{"N", numbers[clerk]}, {"T", routine.type}}),
                      tokens[clerk]);
            claim(*clerks[clerk], QString());
        }
    }
    // Every claimed document holds two lines of one clerk: the clerk's price, or the line it corrects.
    const struct
    {
        const char *lines;
        const char *mast;
        int type;
        const char *clerkColumn;
    } stored[] = {{"vtl_sales_det", "vtl_sales_mast", 4, "price"},   {"vtl_prof_det", "vtl_prof_mast", 2, "price"},
                  {"vtl_protocol_det", "vtl_protocol_mast", 0, "price"}, {"vtl_del_det", "vtl_del_mast", 0, "price_pur"},
                  {"vtl_sales_det", "vtl_sales_mast", 1, "num_c"},   {"vtl_del_det", "vtl_del_mast", 1, "num_c"}};
    for (const auto &s : stored) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(s.lines)).arg(s.type).toStdString());
        EXPECT_EQ(text(QStringLiteral("select group_concat(concat(n, ' lines of ', clerks) order by num) from"
                                      " (select m.num, count(*) as n, count(distinct d.%3) as clerks from %1 d join %2 m"
                                      " on m.num = d.num and m.typ = d.typ where m.claim regexp '^[ab]vtl_' and m.typ = :T"
                                      " group by m.num) c")
                           .arg(QLatin1String(s.lines), QLatin1String(s.mast), QLatin1String(s.clerkColumn)),
                       {{"T", s.type}}),
                  QStringLiteral("2 lines of 1,2 lines of 1"));
    }
    EXPECT_EQ(inconsistencies(db()), QStringList());
}

// Eight clerks at once start a new sales receipt each for the walk-in customer, all on the
// number they were all proposed, and store five lines: the first under their claim, the
// others by the number it returned, as the window does. Eight documents of five lines, each
// holding one clerk's lines.
TEST_F(ClaimTest, ManyClerksOnOneProposedNumberNeverShareADocument)
{
    constexpr int clerks = 8;
    constexpr int lines = 5;
    const int item = newItem();
    newBatch(item, clerks * lines);
    const qlonglong proposed = next(QStringLiteral("vtl_sales_mast"), QStringLiteral("vtl_type_sales"), 4);
    std::vector<qlonglong> numbers(clerks);
    std::vector<QString> failures(clerks);
    std::vector<std::thread> threads;
    for (int clerk = 0; clerk < clerks; ++clerk) {
        threads.emplace_back([&, clerk] {
            try {
                auto connection = schemaDatabase().connect();
                connection->exec(QStringLiteral("set @user := 0"));
                claim(*connection, QStringLiteral("many%1").arg(clerk).leftJustified(32, u'0'));
                qlonglong shown = proposed;
                for (int line = 0; line < lines; ++line) {
                    connection->exec(QStringLiteral("call vtl_sales(:I, 1, :PRICE, 0, 20, 4, 0, :N, @result)"),
                                     {{"I", item}, {"PRICE", 1 + clerk}, {"N", shown}});
                    shown = result(*connection);
                    claim(*connection, QString());
                }
                numbers[size_t(clerk)] = shown;
            } catch (const std::exception &e) {
                failures[size_t(clerk)] = QString::fromUtf8(e.what());
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    for (int clerk = 0; clerk < clerks; ++clerk) {
        EXPECT_EQ(failures[size_t(clerk)], QString());
        EXPECT_EQ(text(QStringLiteral("select concat(count(*), ' ', min(price), ' ', max(price)) from vtl_sales_det"
                                      " where num = :N and typ = 4"),
                       {{"N", numbers[size_t(clerk)]}}),
                  QStringLiteral("%1 %2.0000 %2.0000").arg(lines).arg(1 + clerk));
    }
    EXPECT_EQ(whole(QStringLiteral("select count(distinct num) from vtl_sales_det where id = :I"), {{"I", item}}), clerks);
    EXPECT_EQ(inconsistencies(db()), QStringList());
}

} // namespace
