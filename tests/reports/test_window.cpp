#include "tests/reports/printers.h"
#include "tests/reports/reportdeskfixture.h"

#include "common/cipher.h"
#include "common/commandline.h"
#include "common/options.h"
#include "common/translation.h"
#include "reports/reportdesk/runtimetexts.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QFile>
#include <QStackedWidget>
#include <QTableWidget>

namespace reportdesk::test {
namespace {

using WindowTest = ReportdeskTest;

TestDefinition plainDefinition(const QString &query, int columns = 2)
{
    TestDefinition d;
    d.query = query;
    QStringList captions, types, sums;
    for (int i = 0; i < columns; ++i) {
        captions << QStringLiteral("Column %1").arg(i + 1);
        types << QStringLiteral("C");
        sums << QStringLiteral("0");
    }
    d.capt = captions.join(u',');
    d.typ = types.join(u',');
    d.sum = sums.join(u',');
    return d;
}

QString pageText(const TForm1 &window)
{
    return QString::fromUtf8(ReportdeskTest::pageOf(window));
}

// The main program's start line opens the report: enciphered connection values, the
// definition of the id, the company, the sort choice and the column chooser, one run.
TEST_F(WindowTest, StartsFromTheMainProgramsStartLine)
{
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("bg")}) {
        auto window = open(QStringLiteral("101"), lang);
        ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
        EXPECT_TRUE(window->windowTitle().endsWith(QLatin1String(" 190402"))) << window->windowTitle().toStdString();
        EXPECT_EQ(window->companyname, QStringLiteral("Rila Trade Ltd."));
        EXPECT_EQ(window->captions.size(), 8);
        EXPECT_EQ(window->ComboBox1->count(), 8);
        EXPECT_EQ(window->ComboBox1->currentIndex(), -1);
        EXPECT_EQ(window->ComboBox1->placeholderText(), runtimeText(RuntimeText::SelectColumn, lang));
        EXPECT_EQ(window->StringGrid2->columnCount(), 8);
        EXPECT_EQ(window->StringGrid2->item(0, 7)->checkState(), Qt::Checked);
        EXPECT_EQ(window->views->currentWidget(), window->HtmlViewer1);
        EXPECT_TRUE(window->StringGrid2->isHidden());
        EXPECT_TRUE(window->DBNavigator1->isHidden());
        ASSERT_EQ(window->variables.size(), 1);
        EXPECT_EQ(window->variables[0].table, QStringLiteral("vtl_cp"));
        EXPECT_TRUE(QFile::exists(QStringLiteral("temp101.html")));
        EXPECT_TRUE(pageText(*window).contains(lang == QLatin1String("bg") ? QStringLiteral("Продажби от ")
                                                                           : QStringLiteral("Sales from ")));
    }
    EXPECT_EQ(open(QStringLiteral("101"), QStringLiteral("bg"))->windowTitle(), QStringLiteral("Модул справки v180128 190402"));
}

struct StartFailure
{
    const char *name;
    QStringList arguments;
    const char *message;
};

// A start-up that cannot load its report says why and opens the window without a page.
TEST_F(WindowTest, StartUpFailuresShowTheirMessage)
{
    const vtl::db::ConnectionSettings s = database().settings();
    const QStringList plain{QStringLiteral("-d"), s.database, QStringLiteral("-u"), s.user, QStringLiteral("-p"),
                            s.password, QStringLiteral("-h"), s.host, QStringLiteral("-o"), QString::number(s.port)};
    const StartFailure cases[] = {
        {"unknown report", startArguments(QStringLiteral("777")), "There is no report with the id \"777\"."},
        {"report id that is no number", startArguments(QStringLiteral("7;drop")), "There is no report with the id \"7;drop\"."},
        {"plain values read as enciphered", plain + QStringList{QStringLiteral("-s"), QStringLiteral("101"), QStringLiteral("-e"), QStringLiteral("1")},
         ""},
        {"port that is no number", QStringList{QStringLiteral("-s"), QStringLiteral("101"), QStringLiteral("-o"), QStringLiteral("33x")},
         "\"33x\" is an invalid integer"},
    };
    vtl::setProgramName(QStringLiteral("reportdesk"));
    for (const StartFailure &c : cases) {
        messages.messages.clear();
        TForm1 window(QStringLiteral("en"), c.arguments);
        ASSERT_EQ(messages.errors().size(), 1) << c.name;
        EXPECT_TRUE(messages.errors().first().contains(QString::fromUtf8(c.message)))
            << c.name << ": " << messages.errors().first().toStdString();
        EXPECT_FALSE(window.files().pageExists()) << c.name;
        // A page action then says that there is no page.
        window.sqvebtnClick();
        EXPECT_EQ(messages.messages.last().text, runtimeText(RuntimeText::NoPageYet, QStringLiteral("en"))) << c.name;
    }
    // Plain values without -e "1" connect.
    messages.messages.clear();
    TForm1 window(QStringLiteral("en"), plain + QStringList{QStringLiteral("-s"), QStringLiteral("101")});
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    EXPECT_TRUE(window.files().pageExists());
}

// Typed text reaches the statements only as the value it stands for: quotes, backslashes,
// "%" and line breaks neither end the literal nor widen a search.
TEST_F(WindowTest, TypedTextStaysOneValue)
{
    define(plainDefinition(QStringLiteral("set @typed:='usertext1';select 'usertext1', @typed, (select count(*) from vtl_items)"), 3));
    auto window = open(QStringLiteral("9001"));
    const QString items = value(QStringLiteral("select count(*) from vtl_items"));
    const QStringList typed{
        QStringLiteral("O'Brien"), QStringLiteral("back\\slash \\' \\"), QStringLiteral("100%_"),
        QStringLiteral("\"double\""), QStringLiteral("line\nbreak"), QStringLiteral("'); drop table vtl_items; -- "),
        QStringLiteral("{filter} userdate1 {db_vtl_cp}"),
    };
    for (const QString &text : typed) {
        window->Edit1->setText(text);
        window->refreshbtnClick();
        ASSERT_TRUE(messages.errors().isEmpty()) << text.toStdString() << ": " << messages.errors().join(u'\n').toStdString();
        const QString cell = QStringLiteral("<td>%1</td>\r\n").arg(text.trimmed());
        EXPECT_EQ(pageText(*window).count(cell), 2) << text.toStdString();
        EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_items")), items);
    }
    // In a shipped search "%" is a plain character, not "everything".
    auto stock = open(QStringLiteral("201"));
    const QString all = pageText(*stock);
    stock->Edit1->setText(QStringLiteral("%"));
    stock->refreshbtnClick();
    EXPECT_LT(pageText(*stock).count(QLatin1String("<tr>")), all.count(QLatin1String("<tr>")));
    EXPECT_TRUE(messages.errors().isEmpty());
}

// A failing statement shows the server's message; the inputs, the picks and the page
// shown before stay, and the window's controls work again.
TEST_F(WindowTest, FailingRunKeepsEverything)
{
    define(plainDefinition(QStringLiteral("select name, if('usertext1' = 'fail', (select name from vtl_cp), 1)"
                                          " from vtl_cp where id={db_vtl_cp} or {db_vtl_cp} = -1")));
    auto window = open(QStringLiteral("9001"));
    ASSERT_TRUE(messages.errors().isEmpty());
    const QByteArray before = pageOf(*window);
    const QString shown = window->HtmlViewer1->toPlainText();
    window->variables[0].value = QStringLiteral("3");
    window->Edit1->setText(QStringLiteral("fail"));
    window->refreshbtnClick();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first().contains(QLatin1String("Subquery returns more than 1 row"))) << messages.errors().first().toStdString();
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("fail"));
    EXPECT_EQ(window->variables[0].value, QStringLiteral("3"));
    EXPECT_EQ(pageOf(*window), before);
    EXPECT_EQ(window->HtmlViewer1->toPlainText(), shown);
    EXPECT_TRUE(window->ToolBar1->isEnabled());
    EXPECT_TRUE(window->ComboBox1->isEnabled());
}

struct DefinitionFailure
{
    const char *name;
    TestDefinition definition;
    const char *message;
};

TEST_F(WindowTest, DefinitionsThatCannotRun)
{
    TestDefinition fewCaptions = plainDefinition(QStringLiteral("select 1, 2, 3"), 2);
    TestDefinition badFlag = plainDefinition(QStringLiteral("select 1, 2"));
    badFlag.sum = QStringLiteral("0,x");
    TestDefinition textSummed = plainDefinition(QStringLiteral("select 'abc', 2"));
    textSummed.sum = QStringLiteral("1,0");
    TestDefinition captionBeyond = plainDefinition(QStringLiteral("select 1, 2"), 3);
    const DefinitionFailure cases[] = {
        {"query ending with ;", plainDefinition(QStringLiteral("select 1, 2;")), "Query was empty"},
        {"more columns than captions", fewCaptions, "The report has 3 result columns, but its definition gives only 2 captions"},
        {"sum flag that is no number", badFlag, "\"x\" is an invalid integer"},
        {"text in a summed column", textSummed, "\"abc\" is not a valid number (column Column 1)"},
    };
    for (const DefinitionFailure &c : cases) {
        messages.messages.clear();
        auto window = open(c.definition);
        ASSERT_EQ(messages.errors().size(), 1) << c.name;
        EXPECT_TRUE(messages.errors().first().contains(QString::fromUtf8(c.message)))
            << c.name << ": " << messages.errors().first().toStdString();
        EXPECT_FALSE(window->files().pageExists()) << c.name;
        EXPECT_TRUE(window->ToolBar1->isEnabled()) << c.name;
    }
    // A caption beyond the last result column is offered; sorting by it fails with the server's message.
    messages.messages.clear();
    auto window = open(captionBeyond);
    ASSERT_TRUE(messages.errors().isEmpty());
    EXPECT_EQ(window->ComboBox1->count(), 3);
    window->ComboBox1->setCurrentIndex(2);
    window->refreshbtnClick();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first().contains(QLatin1String("Unknown column '3'"))) << messages.errors().first().toStdString();
}

struct InputsCase
{
    const char *name;
    const char *query;
    bool date1, date2, days, text;
};

// After a run only the inputs the statements use are shown (exact case); the variables
// grid always is. A placeholder in the title alone shows nothing.
TEST_F(WindowTest, ShownInputsFollowTheStatements)
{
    const InputsCase cases[] = {
        {"none", "select 1, 2", false, false, false, false},
        {"all", "set @a:='userdate1 userdate2';select userdays1, 'usertext1'", true, true, true, true},
        {"second date only", "select 'userdate2', 1", false, true, false, false},
        {"other case", "select 'USERTEXT1', USERDAYS1", false, false, false, false},
    };
    for (const InputsCase &c : cases) {
        TestDefinition d = plainDefinition(QString::fromLatin1(c.query));
        d.capt1 = QStringLiteral("usertext1 userdays1");
        auto window = open(d);
        ASSERT_TRUE(messages.errors().isEmpty()) << c.name;
        EXPECT_EQ(!window->DateEdit1->isHidden(), c.date1) << c.name;
        EXPECT_EQ(!window->Label1->isHidden(), c.date1) << c.name;
        EXPECT_EQ(!window->DateEdit2->isHidden(), c.date2) << c.name;
        EXPECT_EQ(!window->Label2->isHidden(), c.date2) << c.name;
        EXPECT_EQ(!window->SpinEdit1->isHidden(), c.days) << c.name;
        EXPECT_EQ(!window->Edit1->isHidden(), c.text) << c.name;
        EXPECT_FALSE(window->StringGrid1->isHidden()) << c.name;
    }
    // Until a run ends, every input is there.
    auto failing = open(plainDefinition(QStringLiteral("select no_such_thing")));
    EXPECT_FALSE(failing->DateEdit1->isHidden());
    EXPECT_FALSE(failing->Edit1->isHidden());
}

// Without Automatic a change closes the result and the page stays until Refresh; with it,
// the change runs the report. Dates changed at creation and the size of a hidden window run nothing.
TEST_F(WindowTest, ChangedInputsRunAgainWhenAutomatic)
{
    define(plainDefinition(QStringLiteral("select 'usertext1', userdays1")));
    auto window = open(QStringLiteral("9001"));
    const QByteArray first = pageOf(*window);
    ASSERT_TRUE(window->SQLQuery1.isOpen());
    window->Edit1->setText(QStringLiteral("changed"));
    EXPECT_FALSE(window->SQLQuery1.isOpen());
    EXPECT_EQ(pageOf(*window), first);
    window->refreshbtnClick();
    EXPECT_TRUE(pageText(*window).contains(QLatin1String("<td>changed</td>")));

    window->autoBox->setChecked(true);
    EXPECT_FALSE(pageText(*window).contains(QLatin1String("<td>41</td>")));
    window->SpinEdit1->setValue(41);
    EXPECT_TRUE(window->SQLQuery1.isOpen());
    EXPECT_TRUE(pageText(*window).contains(QLatin1String("<td>41</td>")));
    window->Edit1->setText(QStringLiteral("again"));
    EXPECT_TRUE(pageText(*window).contains(QLatin1String("<td>again</td>")));

    // The size runs only while the window is visible.
    window->sizeBox->setValue(5);
    EXPECT_TRUE(pageText(*window).contains(QLatin1String("<font size=2><TABLE")));
    vtl::test::showWindow(*window);
    window->sizeBox->setValue(6);
    EXPECT_TRUE(pageText(*window).contains(QLatin1String("<font size=6><TABLE")));

    // The column chooser and the sort rerun too.
    window->StringGrid2->item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(pageText(*window).contains(QLatin1String("<td>again</td>")));
    EXPECT_FALSE(pageText(*window).contains(QLatin1String(">Column 1</th>")));
    window->ComboBox1->setCurrentIndex(1);
    window->RadioButton2->setChecked(true);
    EXPECT_TRUE(window->selectsql().endsWith(QLatin1String("order by 2 DESC"))) << window->selectsql().toStdString();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// With Automatic a date typed key by key runs the report once, when it is whole, and the
// typing goes on in the field: no half date reaches the run and no box interrupts. A half
// date left with Tab is refused by the field, which names it.
TEST_F(WindowTest, TypedDateRunsWhenWhole)
{
    define(plainDefinition(QStringLiteral("select 'userdate1', 1")));
    auto window = open(QStringLiteral("9001"));
    vtl::test::showWindow(*window);
    window->autoBox->setChecked(true);
    int runs = 0;
    window->SQLQuery1.addAfterOpen([&runs](vtl::db::Query &) { ++runs; });

    vtl::test::focus(window->DateEdit1);
    window->DateEdit1->selectAll();
    vtl::test::type(QStringLiteral("2026-03-05"));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();
    EXPECT_EQ(window->DateEdit1->text(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(QApplication::focusWidget(), window->DateEdit1);
    EXPECT_TRUE(pageText(*window).contains(QLatin1String("<td>2026-03-05</td>")));
    vtl::test::press(Qt::Key_Return);
    EXPECT_EQ(runs, 1) << "Enter on the date that ran";

    window->DateEdit1->selectAll();
    vtl::test::type(QStringLiteral("2026-04"));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(window->SQLQuery1.isOpen());
    EXPECT_TRUE(messages.messages.isEmpty());
    vtl::test::press(Qt::Key_Tab);
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(messages.errors().first(), QStringLiteral("\"2026-04\" is not a valid date for From."));
}

// Sort by a caption, and Optimize: no data cell is shaded, the header keeps its colour.
TEST_F(WindowTest, SortAndOptimize)
{
    TestDefinition d = plainDefinition(QStringLiteral("select name, id from vtl_cp where id between 1 and 3 order by id limit 2"));
    d.typ = QStringLiteral("C,N");
    auto window = open(d);
    window->ComboBox1->setCurrentIndex(0);
    window->RadioButton2->setChecked(true);
    window->opt->setChecked(true);
    window->refreshbtnClick();
    EXPECT_TRUE(window->selectsql().endsWith(QLatin1String("order by 1 DESC"))) << window->selectsql().toStdString();
    const QString page = pageText(*window);
    EXPECT_EQ(page.count(QLatin1String("<tr>")), 4);
    EXPECT_FALSE(page.contains(QLatin1String("<td BGCOLOR")));
    EXPECT_TRUE(page.contains(QLatin1String("<th align=center BGCOLOR=\"#DDFFFF\">")));
    const QStringList names{value(QStringLiteral("select name from vtl_cp where id between 1 and 3 order by name desc limit 1"))};
    EXPECT_TRUE(page.indexOf(names.first()) < page.indexOf(QLatin1String("</TABLE>")));
}

TEST_F(WindowTest, EmptyResultHasHeaderAndZeroSums)
{
    TestDefinition d = plainDefinition(QStringLiteral("select name, id from vtl_cp where id < -5"));
    d.typ = QStringLiteral("C,N");
    d.sum = QStringLiteral("0,1");
    auto window = open(d);
    const QString page = pageText(*window);
    EXPECT_EQ(page.count(QLatin1String("<tr>")), 2);
    EXPECT_TRUE(page.contains(QLatin1String("<th align=right BGCOLOR=\"#FFFFFF\">0.00</th>")));
    // The raw grid keeps the result's own column names.
    EXPECT_EQ(window->DBGrid1->column(0).title, QStringLiteral("name"));
}

// A page of 30,000,000 bytes or more is not shown: the raw grid comes to the front with
// its column chooser and navigator, and the page file is there for the browser.
TEST_F(WindowTest, PageOverTheLimitShowsTheRawGrid)
{
    // The first cell is as long as the days input; with 0 days the run fails, so no page
    // just under the limit is ever loaded into the view.
    define(plainDefinition(QStringLiteral("select repeat('x', if(seq = 1, userdays1, 1000)),"
                                          " if(userdays1 = 0, (select name from vtl_cp), '') from seq_1_to_28485"),
                           2));
    auto window = open(QStringLiteral("9001"));
    ASSERT_EQ(messages.errors().size(), 1);
    window->SpinEdit1->setValue(100000);
    window->refreshbtnClick();
    const qint64 withoutFirstCell = pageOf(*window).size() - 100000;
    ASSERT_LT(withoutFirstCell, viewLimit);
    ASSERT_GT(withoutFirstCell + 100000, viewLimit);
    // The first cell grows by what is missing to exactly 30,000,000 bytes.
    window->SpinEdit1->setValue(int(viewLimit - withoutFirstCell));
    window->refreshbtnClick();
    EXPECT_EQ(pageOf(*window).size(), viewLimit);
    EXPECT_FALSE(window->pageInView());
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_EQ(messages.messages.last().text, runtimeText(RuntimeText::TooBig, QStringLiteral("en")));
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(window->views->currentWidget(), window->DBGrid1);
    EXPECT_FALSE(window->StringGrid2->isHidden());
    EXPECT_FALSE(window->DBNavigator1->isHidden());
    EXPECT_EQ(window->SQLQuery1.recordCount(), 28485);
    window->BrowsermenuClick();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened.first().toLocalFile().endsWith(QLatin1String("/temp9001.html")));
    window->printbtnClick();
    EXPECT_TRUE(printer.printed.isEmpty());
    EXPECT_EQ(messages.messages.last().text, runtimeText(RuntimeText::PageNotInView, QStringLiteral("en")));
}

// A session broken under the window: the next run shows the server's text, the one after
// it runs on a new session with the preamble.
TEST_F(WindowTest, ABrokenSessionCostsOneMessage)
{
    auto window = open(QStringLiteral("401"));
    vtl::test::breakSession(window->MySQL51);
    window->refreshbtnClick();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first() == QStringLiteral("Lost connection to server during query") ||
                messages.errors().first() == QStringLiteral("Server has gone away"))
        << messages.errors().first().toStdString();
    window->refreshbtnClick();
    EXPECT_EQ(messages.errors().size(), 1) << messages.errors().join(u'\n').toStdString();
    EXPECT_TRUE(pageText(*window).contains(QStringLiteral("Rila Trade Ltd.")));
    EXPECT_EQ(window->MySQL51.selectValue(QStringLiteral("select @@character_set_client")).toString(),
              QStringLiteral("utf8mb3"));
}

} // namespace
} // namespace reportdesk::test
