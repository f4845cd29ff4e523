/*
 * Tests the main window's sales chart, which sets the sales total of a recent period beside an
 * equally long earlier one. Each test first empties vtl_sales_mast and inserts documents with
 * chosen types, dates and totals. It then logs in, so the chart reads them when the main form
 * opens. Expected periods come from the server's curdate(). Clicks move the length through 1, 3, 6
 * and 12 months and then back to 3.
 */
#include "main/forms.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "main/toptionsform.h"
#include "main/tsaleschart.h"
#include "tests/main/programfixture.h"

#include <QDate>
#include <QTest>

namespace vantorel::test {
namespace {

class ChartTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Only the rows a test inserts may count; with none, both bars are zero.
        db().exec("delete from vtl_sales_mast");
    }

    void logIn(const QString &extraConfig = {})
    {
        writeConfig(extraConfig);
        start();
        login("Administrator", "");
        // The tests treat Administrator as user id 0.
        ASSERT_EQ(userid, 0);
    }

    /// A sales document of any type dated `day` with `total`.
    static void addSale(int num, int typ, const QDate &day, double total)
    {
        db().exec("insert into vtl_sales_mast (num,typ,dat,total) values (:NUM,:TYP,:DAT,:TOTAL)",
                  {{"NUM", num}, {"TYP", typ}, {"DAT", day}, {"TOTAL", total}});
    }

    static QString period(const QDate &from, const QDate &to)
    {
        return from.toString("yyyy-MM-dd") + "/" + to.toString("yyyy-MM-dd");
    }

    // Asking the server keeps the expected periods on the same date the database uses.
    static QDate today() { return db().selectValue("select curdate()").toDate(); }
};

TEST_F(ChartTest, EmptyDatabaseShowsTwoZeroBarsForTheLastMonth)
{
    logIn();
    const TSalesChart *chart = MainForm->grafika;
    EXPECT_EQ(chart->MONTH, 1);
    EXPECT_EQ(chart->title(), "Compared to 1 months back");
    EXPECT_EQ(chart->values(), (QList<double>{0, 0}));
    const QDate t = today();
    // With MONTH 1, the earlier period runs from t minus two months minus a day to t minus one
    // month minus a day. The recent period runs from t minus one month to t.
    EXPECT_EQ(chart->descriptions(),
              (QStringList{period(t.addMonths(-2).addDays(-1), t.addMonths(-1).addDays(-1)), period(t.addMonths(-1), t)}));
    EXPECT_TRUE(chart->isVisible());
}

// Every document type counts; each period includes both its ends and the recent
// one every later date.
TEST_F(ChartTest, PeriodsIncludeTheirEndsAndTheFuture)
{
    const QDate t = today();
    addSale(1, 0, t.addDays(10), 100);                          // future: recent
    addSale(2, 4, t.addMonths(-1), 20);                         // first day of the recent period
    addSale(3, 6, t.addMonths(-1).addDays(-1), 3);              // last day of the earlier one
    addSale(4, 1, t.addMonths(-2).addDays(-1), 0.4);            // first day of the earlier one
    addSale(5, 0, t.addMonths(-2).addDays(-2), 5000);           // before both
    logIn();
    // Earlier: 0.4 + 3 = 3.4. Recent: 20 + 100 = 120. The 5000 falls before both periods.
    EXPECT_EQ(MainForm->grafika->values(), (QList<double>{3.4, 120}));
}

TEST_F(ChartTest, ClicksGoThroughThePeriodLengths)
{
    addSale(1, 0, today().addMonths(-4), 10);
    logIn();
    TSalesChart *chart = MainForm->grafika;
    QList<int> months;
    QList<double> earlier;
    for (int click = 0; click < 4; ++click) {
        // The sale four months back lies in the earlier period only at length 3. At 6 and 12 it is
        // recent, so the earlier bar reads 10, 0, 0, 10.
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, chart->viewport()->rect().center());
        months.append(chart->MONTH);
        earlier.append(chart->values().value(0));
        EXPECT_EQ(chart->title(), QStringLiteral("Compared to %1 months back").arg(chart->MONTH));
    }
    EXPECT_EQ(months, (QList<int>{3, 6, 12, 3}));
    EXPECT_EQ(earlier, (QList<double>{10, 0, 0, 10}));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ChartTest, DatabaseErrorIsShownTheChartEmptiesAndTheLengthStaysAdvanced)
{
    logIn();
    TSalesChart *chart = MainForm->grafika;
    LoginForm->MySQL51->close();
    // With the connection closed, the click still moves MONTH from 1 to 3, then the query fails
    // with one error and empty values.
    chart->grafikaClick();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].kind, vtl::Message::Kind::Error);
    EXPECT_EQ(chart->MONTH, 3);
    EXPECT_TRUE(chart->values().isEmpty());
}

TEST_F(ChartTest, HiddenByTheSettingAndShownByTheOptionsBox)
{
    logIn("[OPTIONS]\nmonthly=0\n");
    TSalesChart *chart = MainForm->grafika;
    EXPECT_FALSE(chart->isVisible());
    EXPECT_EQ(chart->MONTH, 1) << "the query opens also when the chart is hidden";
    dialogs.answer([&](QDialog &) {
        EXPECT_FALSE(OptionsForm->CBMonthly->isChecked());
        OptionsForm->CBMonthly->setChecked(true);
        // Calling the handler directly stores the box as Accept would.
        OptionsForm->AcceptBtnClick();
    });
    MainForm->OptionsMenu->trigger();
    EXPECT_TRUE(chart->isVisible()) << "shown as Accept stored the box";
    EXPECT_EQ(chart->values(), (QList<double>{0, 0}));
}

TEST(ChartPeriods, NextLength)
{
    QList<int> lengths;
    // Starting from 0 gives 1; after 12 the cycle returns to 3, never to 1.
    for (int month = 0, i = 0; i < 7; ++i)
        lengths.append(month = nextmonth(month));
    EXPECT_EQ(lengths, (QList<int>{1, 3, 6, 12, 3, 6, 12}));
}

} // namespace
} // namespace vantorel::test
