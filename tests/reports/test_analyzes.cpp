/*
 * Tests the analysis dashboard at two levels. Plain tests check, with fixed numbers, the helpers
 * that step a chart's parameter, split the area under the toolbar into four panels and fill in a
 * title. The Dashboard fixture shares one demo database across the suite and gives every test its
 * own program folder as the current directory, with a fresh config.ini. It also empties both
 * analysis tables first, so each open() starts a TMainForm that seeds the defaults again. Tests
 * then read back the tables, the config file, the popup menu and the charts, and drive the charts
 * with mouse presses sent straight to their viewports.
 */
#include "common/commandline.h"
#include "common/inifile.h"
#include "common/options.h"
#include "common/translation.h"
#include "reports/analyzes/chartrules.h"
#include "reports/analyzes/defaultanalyses.h"
#include "reports/analyzes/tmainform.h"
#include "tests/support/guitest.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using analyzes::TAnalysisChart;
using analyzes::TMainForm;

// One parameter case: min, max and step go to nextParameter, and values is the whole expected
// sequence, whose length also sets how many steps are taken.
struct Steps
{
    const char *name;
    int min, max, step;
    QList<int> values; ///< the parameter of the first runs, from a new chart
};

// GoogleTest uses this to print a parameter in failure messages, so a failing case shows only its
// name.
void PrintTo(const Steps &steps, std::ostream *out)
{
    *out << steps.name;
}

class ParameterSteps : public ::testing::TestWithParam<Steps> {};

TEST_P(ParameterSteps, RunThroughTheirValues)
{
    const Steps &steps = GetParam();
    // Starts from 0 and feeds each result back in, so the sequence is that of a chart that has not
    // run yet.
    int current = 0;
    QList<int> values;
    for (int i = 0; i < steps.values.size(); ++i)
        values << (current = analyzes::nextParameter(current, steps.min, steps.max, steps.step));
    EXPECT_EQ(values, steps.values);
}

// Each case names its instance, e.g. RunThroughTheirValues/months. Here stepsOfFive expects 11 + 5
// = 16 once, past the maximum 12, then 12 itself and then the minimum 1, while months wraps from
// 12 straight to 1.
INSTANTIATE_TEST_SUITE_P(Analyzes, ParameterSteps,
                         ::testing::Values(Steps{"months", 1, 12, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2}},
                                           Steps{"stepsOfFive", 1, 12, 5, {1, 6, 11, 16, 12, 1}},
                                           Steps{"none", 0, 0, 0, {0, 0, 0}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Analyzes, PanelsShareTheAreaUnderTheToolbarRoundingHalvesToEven)
{
    // An odd width and an odd height make both halves land on .5, so the rectangles show which way
    // each half rounds.
    const QSize client(1001, 731);
    const int toolbar = 40; // (731 - 40) / 2 = 345.5 -> 346; 1001 / 2 = 500.5 -> 500
    EXPECT_EQ(analyzes::panelGeometry(1, client, toolbar), QRect(0, 40, 500, 346));
    EXPECT_EQ(analyzes::panelGeometry(2, client, toolbar), QRect(500, 40, 500, 346));
    // The lower panels start below the upper ones: 40 + 346 = 386.
    EXPECT_EQ(analyzes::panelGeometry(3, client, toolbar), QRect(0, 386, 500, 346));
    EXPECT_EQ(analyzes::panelGeometry(4, client, toolbar), QRect(500, 386, 500, 346));
    // Here 1003 / 2 = 501.5 rounds up to the even 502, while 1001 / 2 = 500.5 rounded down to 500.
    EXPECT_EQ(analyzes::panelGeometry(2, QSize(1003, 100), 0).width(), 502);
    // Every occurrence of the placeholder is replaced, not only the first.
    EXPECT_EQ(analyzes::chartTitle("Top :PARAMETER of :PARAMETER", 7), "Top 7 of 7");
}

/// A demo database of its own, a program folder of the test's own with config.ini, and
/// the dashboard started the way the main program starts it.
class Dashboard : public vtl::test::GuiTest
{
public:
    // Created before the suite's first test and deleted after its last, so rows are shared and
    // SetUp must clear them.
    static void SetUpTestSuite() { demo = new vtl::test::TestDatabase(vtl::test::TestDatabase::Content::Demo); }
    static void TearDownTestSuite()
    {
        delete demo;
        demo = nullptr;
    }

    // The saved directory is restored in TearDown. Both analysis tables are emptied and the
    // ANALYZES section is left empty, so every test starts with no definitions and no chart
    // settings.
    void SetUp() override
    {
        GuiTest::SetUp();
        original = QDir::currentPath();
        QDir::setCurrent(folder.path());
        writeConfig("");
        db().exec("delete from vtl_per_analyzes");
        db().exec("delete from vtl_per_analyzes_a");
    }
    // Leaves the test's folder before the base teardown, so the temporary folder is no longer the
    // current directory when it is removed.
    void TearDown() override
    {
        QDir::setCurrent(original);
        GuiTest::TearDown();
    }

    static vtl::db::Connection &db() { return demo->connection(); }

    // WriteOnly replaces the whole file. A failed open ends the calling step through ASSERT_TRUE.
    void writeConfig(const QByteArray &analyzes)
    {
        QFile config(folder.filePath("config.ini"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[GENERAL]\nlanguage=en\n[ANALYZES]\n" + analyzes);
    }

    // The language is loaded before the window exists. The start line, built from the program head
    // and the demo connection's settings, is split and its first element dropped. The fixed size
    // gives every run the same panels.
    std::unique_ptr<TMainForm> open(const QString &lang = "en")
    {
        vtl::setProgramName("analyzes");
        vtl::loadtranslation(lang);
        const vtl::db::ConnectionSettings s = demo->settings();
        const QString line = vtl::startlineHead("analyzes") + vtl::connectionargs(s.database, s.user, s.password, s.host, s.port);
        auto window = std::make_unique<TMainForm>(lang, vtl::splitCommandLine(line).mid(1), folder.path());
        window->resize(1200, 800);
        return window;
    }

    // Sends only a press, at viewport point (20, 20), synchronously and without a real mouse, so
    // two calls count as two clicks.
    static void press(TAnalysisChart *chart, Qt::MouseButton button)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(20, 20), chart->mapToGlobal(QPointF(20, 20)), button,
                          button, Qt::NoModifier);
        QCoreApplication::sendEvent(chart->viewport(), &event);
    }

    // Popup captions in menu order, used to see which analyses are active.
    static QStringList menu(const TMainForm &window)
    {
        QStringList captions;
        for (QAction *item : window.AnalyzesPopup->actions())
            captions << item->text();
        return captions;
    }

    // Reads back what the form stored in the test's own config.ini.
    QString config(const QString &key) { return vtl::IniFile(folder.filePath("config.ini")).read("ANALYZES", key); }
    static qlonglong count(const QString &sql) { return db().selectValue(sql).toLongLong(); }

    static vtl::test::TestDatabase *demo;
    QTemporaryDir folder;
    QString original;
};

vtl::test::TestDatabase *Dashboard::demo = nullptr;

// The tables and their triggers are the installation's; the dashboard adds the defaults.
TEST_F(Dashboard, EmptyDefinitionsGetTheSixDefaults)
{
    auto window = open();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    // Exactly six seeded rows, all active and none custom.
    EXPECT_EQ(count("select count(*) from vtl_per_analyzes where active=1 and custom=0"), 6);
    EXPECT_EQ(count("select count(*) from information_schema.tables where table_schema=database() "
                    "and table_name in ('vtl_per_analyzes','vtl_per_analyzes_a')"),
              2);
    EXPECT_EQ(count("select count(*) from information_schema.triggers where trigger_schema=database() "
                    "and trigger_name in ('vtl_per_analyzes_before_delete','vtl_per_analyzes_before_update')"),
              2);
    // The six default names, in the order the menu lists them.
    EXPECT_EQ(menu(*window), (QStringList{"Comparison of Periods", "TOP 5 Customers", "Top 5 debtors", "Top 5 Items",
                                          "Top 5 Services", "Top 5 Suppliers"}));
    // Row id 6 holds the sixth default's query unchanged, so ids follow the defaults' positions
    // from 1.
    EXPECT_EQ(db().selectValue("select query from vtl_per_analyzes where id=6").toString(),
              analyzes::defaultAnalyses()[5].query);
    // The stored query text keeps CRLF line breaks.
    EXPECT_TRUE(analyzes::defaultAnalyses()[0].query.contains("'/',curdate()) as description,\r\nsum(total)"));
}

TEST_F(Dashboard, DeletedDefaultComesBackChangedAndInactiveOnesStay)
{
    // The first start seeds the defaults. One row is then deleted, one edited and one deactivated
    // before a second start.
    open();
    db().exec("delete from vtl_per_analyzes where id=2");
    db().exec("update vtl_per_analyzes set name_en='Who owes us', mx=6 where id=3");
    db().exec("update vtl_per_analyzes set active=0 where id=4");
    auto window = open();
    // The deleted row is back, while the edited one keeps its new name and mx.
    EXPECT_EQ(count("select count(*) from vtl_per_analyzes"), 6);
    EXPECT_EQ(db().selectValue("select concat(name_en, '/', mx) from vtl_per_analyzes where id=3").toString(), "Who owes us/6");
    EXPECT_FALSE(menu(*window).contains("Top 5 Items"));
    EXPECT_TRUE(menu(*window).contains("TOP 5 Customers"));
    EXPECT_EQ(count("select count(*) from vtl_per_analyzes_a"), 0); // defaults are not archived
}

TEST_F(Dashboard, CustomAnalysesKeepEveryEarlierVersion)
{
    open();
    db().exec("insert into vtl_per_analyzes (id, name_en, query, custom, active) values (20, 'v1', 'select 1', 1, 1)");
    db().exec("update vtl_per_analyzes set name_en='v2' where id=20");
    db().exec("update vtl_per_analyzes set name_en='v3' where id=20");
    db().exec("delete from vtl_per_analyzes where id=20");
    // v1 and v2 come from the two updates and v3 from the delete; the insert archives nothing.
    EXPECT_EQ(db().selectValue("select group_concat(name_en order by version) from vtl_per_analyzes_a where id=20").toString(),
              "v1,v2,v3");
    open(); // a second start keeps the archive
    EXPECT_EQ(count("select count(*) from vtl_per_analyzes_a"), 3);
}

// Query 1 on 2020-05-15 for one month: the month up to today and the month before it.
TEST_F(Dashboard, ComparisonOfPeriodsOnAFixedDay)
{
    // A connection of its own, so the fixed timestamp and the temporary table stay in its session.
    // With set timestamp, curdate() gives 2020-05-15.
    auto connection = demo->connect();
    connection->exec("set timestamp=unix_timestamp('2020-05-15 12:00:00')");
    connection->exec("create temporary table vtl_sales_mast (dat date, total decimal(12,2))");
    // The totals are powers of ten, so each sum shows which days it took. 10 + 100 = 110 covers
    // 2020-03-14 to 2020-04-14, and 1000 + 10000 = 11000 covers 2020-04-15 to 2020-05-15, both
    // ends included. The 1 of 2020-03-13 is outside both.
    connection->exec("insert into vtl_sales_mast values ('2020-03-13', 1), ('2020-03-14', 10), ('2020-04-14', 100), "
                     "('2020-04-15', 1000), ('2020-05-15', 10000)");
    vtl::db::Query query(connection.get());
    query.setSql(analyzes::defaultAnalyses()[0].query);
    query.setParam("PARAMETER", 1);
    query.open();
    QStringList bars;
    for (query.first(); !query.eof(); query.next())
        bars << query.field("id").toString() + " " + query.field("description").toString() + " " +
                    query.field("value").toString();
    EXPECT_EQ(bars, (QStringList{"1 2020-03-14/2020-04-14 110.00", "2 2020-04-15/2020-05-15 11000.00"}));
}

TEST_F(Dashboard, ChartsRunTheirParametersAndClicksMoveThemOn)
{
    auto window = open();
    window->show();
    // Panels are indexed from 0: the periods chart is the first, the debtors chart the third.
    TAnalysisChart *periods = window->grafika[0];
    TAnalysisChart *debtors = window->grafika[2];
    EXPECT_EQ(periods->current, 1);
    EXPECT_EQ(periods->title(), "Compared to 1 months back");
    EXPECT_EQ(periods->values().size(), 2);
    EXPECT_EQ(debtors->title(), "Top 5 debtors");
    const QList<double> owed = debtors->values();
    EXPECT_FALSE(owed.isEmpty());

    press(periods, Qt::LeftButton);
    press(periods, Qt::LeftButton); // a double click is two presses
    // Each left press steps the parameter: 1 to 2 to 3.
    EXPECT_EQ(periods->current, 3);
    EXPECT_EQ(periods->title(), "Compared to 3 months back");
    press(debtors, Qt::LeftButton);
    // The debtors chart's parameter stays 0 after a click, and its bars are unchanged.
    EXPECT_EQ(debtors->current, 0);
    EXPECT_EQ(debtors->values(), owed);
    press(periods, Qt::MiddleButton);
    EXPECT_EQ(periods->current, 3);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(Dashboard, AnAnalysisPutIntoAChartGoesOnFromItsValueAndIsRemembered)
{
    auto window = open();
    window->show();
    TAnalysisChart *chart = window->grafika[2];
    chart->current = 7;
    // A right press opens the analyses popup for this chart; currentChart counts from 1.
    press(chart, Qt::RightButton);
    EXPECT_EQ(window->currentChart, 3);
    window->AnalyzesPopup->hide();
    QAction *items = nullptr;
    for (QAction *item : window->AnalyzesPopup->actions())
        if (item->data().toInt() == 4)
            items = item;
    ASSERT_TRUE(items);
    items->trigger();
    // The chart goes on from its value, 7, to 8 instead of restarting, and the analysis id is
    // stored under chart3.
    EXPECT_EQ(chart->current, 8);
    EXPECT_EQ(chart->title(), "Top 5 Items 8 months back");
    EXPECT_EQ(config("chart3"), "4");

    auto again = open();
    again->show();
    // A new start reads chart3 back and begins the parameter at 1.
    EXPECT_EQ(again->grafika[2]->title(), "Top 5 Items 1 months back");
}

TEST_F(Dashboard, UnknownIdKeepsTheStartQueryAndTwoChartsMayShareAnAnalysis)
{
    writeConfig("chart1=99\nchart2=4\nchart4=4\n");
    auto window = open();
    window->show();
    TAnalysisChart *first = window->grafika[0];
    // An unknown id leaves the chart with its start query, no title and parameter 0.
    EXPECT_EQ(first->SQLchart.sql(), analyzes::startQuery(1));
    EXPECT_EQ(first->title(), "");
    EXPECT_EQ(first->current, 0);
    EXPECT_EQ(window->grafika[1]->title(), "Top 5 Items 1 months back");
    // Each chart keeps its own parameter, even when two share an analysis.
    press(window->grafika[3], Qt::LeftButton);
    EXPECT_EQ(window->grafika[3]->current, 2);
    EXPECT_EQ(window->grafika[1]->current, 1);
}

TEST_F(Dashboard, FailingAnalysisShowsTheServersTextAndLeavesOnlyItsChartEmpty)
{
    open();
    db().exec("insert into vtl_per_analyzes (id, name_en, query, title_en, active, custom) "
              "values (21, 'Broken', 'select id, description, value from vtl_no_such_table', 'Broken', 1, 1)");
    writeConfig("chart2=21\n");
    auto window = open();
    window->show();
    // Exactly one message, carrying the server's text with the missing table's name.
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains("vtl_no_such_table")) << messages.errors()[0].toStdString();
    EXPECT_TRUE(window->grafika[1]->values().isEmpty());
    EXPECT_FALSE(window->grafika[0]->values().isEmpty());
    db().exec("delete from vtl_per_analyzes where id=21");
}

TEST_F(Dashboard, NonNumericChartSettingStopsTheStartWithItsMessage)
{
    writeConfig("chart2=two\n");
    auto window = open();
    // The conversion's message is reported as it stands, and the database connection is not
    // opened.
    EXPECT_EQ(messages.errors(), QStringList{"\"two\" is an invalid integer"});
    EXPECT_FALSE(window->MySQL51.isOpen());
    window->show(); // the charts stay empty, nothing else is said
    EXPECT_EQ(messages.errors().size(), 1);
}

TEST_F(Dashboard, EveryTextHasAnEntryInBothCatalogues)
{
    auto window = open();
    const auto texts = vtl::translatableTexts(window.get());
    ASSERT_FALSE(texts.isEmpty());
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("bg")}) {
        // Both embedded catalogues must exist and hold every identifier found in the window.
        const std::optional<vtl::Catalogue> catalogue = vtl::embeddedCatalogue("analyzes", lang);
        ASSERT_TRUE(catalogue) << lang.toStdString();
        for (const auto &[identifier, text] : texts) {
            EXPECT_TRUE(catalogue->contains(identifier)) << identifier.toStdString();
            EXPECT_EQ(catalogue->translate(identifier, text), text) << identifier.toStdString();
        }
    }
}

} // namespace
