#include "common/cipher.h"
#include "common/version.h"
#include "printing/engine/pageview.h"
#include "printing/engine/previewdialog.h"
#include "printing/printdock/tmainform.h"
#include "tests/printing/enginefixture.h"
#include "tests/printing/printingfixture.h"
#include "tests/support/gui.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

namespace printing::test {
namespace {

using vtl::report::PreviewDialog;

/// printdock in-process: its window created for the arguments, the working file in the
/// test's program folder.
class PrintdockTest : public PrintingTest
{
protected:
    std::unique_ptr<printdock::TMainForm> start(const QStringList &arguments)
    {
        return std::make_unique<printdock::TMainForm>(arguments, folder.path());
    }
};

/// Shows the window as the program does and lets its first showing act.
void showAndSettle(QWidget &window)
{
    window.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

struct AutoCase
{
    const char *name;
    const char *mode; ///< "" for no -a
    int print, preview, vis;
    int copies;
    int jobs;          ///< jobs printed
    int previews;      ///< previews shown
    bool windowStays;
};

void PrintTo(const AutoCase &c, std::ostream *os)
{
    *os << c.name;
}

class AutomaticWork : public PrintdockTest, public ::testing::WithParamInterface<AutoCase>
{
};

// What printdock does while it starts, by -a and the row's flags, and whether its small
// window stays once shown.
TEST_P(AutomaticWork, FollowsTheModeAndTheRowsFlags)
{
    const AutoCase &c = GetParam();
    setFlags(0, c.print, c.preview, c.vis, c.copies);
    const qint64 invoice = demoInvoice();
    int jobsBeforePreview = -1;
    for (int i = 0; i < c.previews; ++i) {
        dialogs.answer([&](QDialog &dialog) {
            jobsBeforePreview = int(queue().waitForJobs(c.jobs).size());
            auto &preview = dynamic_cast<PreviewDialog &>(dialog);
            EXPECT_EQ(preview.report().pageCount(), 1);
            dialog.reject();
        });
    }
    auto form = start(printline(0, {{QStringLiteral("num"), invoice}, {QStringLiteral("typ"), 0}}, QString::fromLatin1(c.mode)));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.front().text.toStdString();
    EXPECT_EQ(dialogs.shown.size(), c.previews);
    if (c.jobs > 0) {
        const QStringList jobs = queue().waitForJobs(c.jobs);
        ASSERT_EQ(jobs.size(), c.jobs);
        EXPECT_EQ(jobPages(jobs.front()).size(), c.copies) << "one page per copy";
        if (c.previews > 0) {
            EXPECT_EQ(jobsBeforePreview, 1) << "printed before the preview";
        }
    }
    showAndSettle(*form);
    EXPECT_EQ(form->isVisible(), c.windowStays);
    EXPECT_EQ(QFile::exists(form->workingFile()), c.windowStays && std::string(c.mode).empty());
    form->close();
    form.reset();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("0.lrf"))));
    QThread::msleep(300);
    EXPECT_EQ(queue().jobs().size(), c.jobs) << "nothing else printed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticWork,
    ::testing::Values(AutoCase{"PrintOnly", "1", 1, 0, 0, 2, 1, 0, false},
                      AutoCase{"PreviewOnly", "1", 0, 1, 0, 1, 0, 1, false},
                      AutoCase{"PrintThenPreview", "1", 1, 1, 0, 1, 1, 1, false},
                      AutoCase{"NeitherFlag", "1", 0, 0, 0, 1, 0, 0, false},
                      AutoCase{"VisKeepsTheWindow", "1", 0, 1, 1, 1, 0, 1, true},
                      AutoCase{"PrintModeIgnoresTheFlags", "p", 0, 0, 0, 1, 1, 0, false},
                      AutoCase{"PreviewModeIgnoresTheFlags", "v", 1, 0, 0, 1, 0, 1, false},
                      AutoCase{"WithoutModeTheWindowWaits", "", 1, 1, 0, 1, 0, 0, true}),
    [](const ::testing::TestParamInfo<AutoCase> &info) { return std::string(info.param.name); });

// The caption gets the version string appended without a blank, and becomes the
// application's title; the window shows little more than its three buttons.
TEST_F(PrintdockTest, CaptionEndsWithTheVersionString)
{
    auto form = start(printline(0, {{QStringLiteral("num"), demoInvoice()}, {QStringLiteral("typ"), 0}}, QString()));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preview and Print v181028") + vtl::getversionstring());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preview and Print v181028201218.0"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), form->windowTitle());
    showAndSettle(*form);
    EXPECT_EQ(form->ToolBar1->actions(), (QList<QAction *>{form->showbtn, form->Printbtn, form->ToolButton1}));
    screenshot(form.get(), QStringLiteral("printdock"));
}

// An empty -q runs nothing: the queries see the variables unset and print no document.
TEST_F(PrintdockTest, AnEmptyScriptRunsNoStatement)
{
    QStringList arguments = printline(0, {{QStringLiteral("num"), demoInvoice()}, {QStringLiteral("typ"), 0}}, QString());
    arguments[arguments.indexOf(QStringLiteral("-q")) + 1] = vtl::encrypt(QString());
    auto form = start(arguments);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(form->MySQL51.selectValue(QStringLiteral("select @num")).isNull());
    EXPECT_TRUE(form->SQLQuery1.isOpen());
    EXPECT_TRUE(form->SQLQuery1.isEmpty());
    EXPECT_EQ(form->frReport1.prepare().pageCount(), 1);
}

struct RefusedCase
{
    const char *name;
    const char *script;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedScript : public PrintdockTest, public ::testing::WithParamInterface<RefusedCase>
{
};

// A script that does more than set user variables to whole numbers is not run; the
// start-up stops there with a message and nothing is printed.
TEST_P(RefusedScript, IsNotRunAndNothingIsPrinted)
{
    setFlags(0, 1, 0, 0);
    QStringList arguments = printline(0, {{QStringLiteral("num"), 1}}, QStringLiteral("1"));
    arguments[arguments.indexOf(QStringLiteral("-q")) + 1] = vtl::encrypt(QString::fromUtf8(GetParam().script));
    auto form = start(arguments);
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().front().contains(QStringLiteral("whole numbers"))) << messages.errors().front().toStdString();
    EXPECT_EQ(db().selectValue(QStringLiteral("select count(*) from vtl_reports")).toInt(), 32);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preview and Print v181028"));
    QThread::msleep(300);
    EXPECT_TRUE(queue().jobs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedScript,
                         ::testing::Values(RefusedCase{"SecondStatement", "\"set @num:=1;delete from vtl_reports;\""},
                                           RefusedCase{"Expression", "\"set @num:=(select max(num) from vtl_sales_mast);\""},
                                           RefusedCase{"Text", "\"set @num:='1';\""}),
                         [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

struct MissingCase
{
    const char *name;
    const char *lang; ///< config.ini's language
    qint64 reportId;
    const char *deleted; ///< rows deleted first
    const char *message; ///< "" for a template that is found
};

void PrintTo(const MissingCase &c, std::ostream *os)
{
    *os << c.name;
}

class TemplateRow : public PrintdockTest, public ::testing::WithParamInterface<MissingCase>
{
};

// The row of the report id in the configured language, "en" for a blank one, and no
// other: without one a message names the report and the language, and nothing prints.
TEST_P(TemplateRow, IsTheOneOfTheConfiguredLanguage)
{
    const MissingCase &c = GetParam();
    setLanguage(QString::fromUtf8(c.lang));
    setFlags(c.reportId, 1, 0, 0);
    if (*c.deleted)
        db().exec(QString::fromUtf8(c.deleted));
    auto form = start(printline(c.reportId, {{QStringLiteral("num"), demoInvoice()}, {QStringLiteral("typ"), 0}}));
    if (*c.message) {
        ASSERT_EQ(messages.errors().size(), 1);
        EXPECT_EQ(messages.errors().front(), QString::fromUtf8(c.message));
        showAndSettle(*form);
        EXPECT_FALSE(form->isVisible());
        QThread::msleep(300);
        EXPECT_TRUE(queue().jobs().isEmpty());
    } else {
        EXPECT_TRUE(messages.messages.isEmpty());
        ASSERT_EQ(queue().waitForJobs(1).size(), 1);
        const QString text = jobPages(queue().jobs().front()).join(u'\n');
        EXPECT_TRUE(text.contains(QStringLiteral("INVOICE"))) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateRow,
    ::testing::Values(
        MissingCase{"BlankLanguageIsEnglish", "  ", 0, "", ""},
        MissingCase{"BulgarianWithOnlyAnEnglishRow", "bg", 0, "delete from vtl_reports where id=0 and lang='bg'",
                    "There is no print template for report 0 in the language \"bg\"; nothing was printed."},
        MissingCase{"UnknownReport", "en", 77, "",
                    "There is no print template for report 77 in the language \"en\"; nothing was printed."},
        MissingCase{"EnglishRowGone", "", 0, "delete from vtl_reports where id=0 and lang='en'",
                    "There is no print template for report 0 in the language \"en\"; nothing was printed."}),
    [](const ::testing::TestParamInfo<MissingCase> &info) { return std::string(info.param.name); });

// A template that does not parse is reported with its line; a bad expression prints as a
// marker and all of them are named in one message.
TEST_F(PrintdockTest, BrokenTemplatesAreReportedAndBadExpressionsMarked)
{
    db().exec(QStringLiteral("update vtl_reports set report=replace(report, '</band>', '</bnad>') where id=0"));
    start(printline(0, {{QStringLiteral("num"), demoInvoice()}, {QStringLiteral("typ"), 0}}, QStringLiteral("p")));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().front().startsWith(QStringLiteral("The report template does not parse: line ")))
        << messages.errors().front().toStdString();
    TearDown();
    SetUp();
    messages.messages.clear();

    db().exec(QStringLiteral("update vtl_reports set report=replace(report, '[frDBDataSet2.measure]', '[frDBDataSet2.unit] [SUM(x)]')"
                             " where id=0"));
    start(printline(0, {{QStringLiteral("num"), demoInvoice()}, {QStringLiteral("typ"), 0}}, QStringLiteral("p")));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.front().text.contains(QStringLiteral("frDBDataSet2 has no field unit")));
    EXPECT_TRUE(messages.messages.front().text.contains(QStringLiteral("[?SUM(x)]")));
    ASSERT_EQ(queue().waitForJobs(1).size(), 1);
    EXPECT_TRUE(jobPages(queue().jobs().front()).front().contains(QStringLiteral("[?frDBDataSet2.unit]")));
}

// The Print button: the print dialog offers the pages and copies, prints the range chosen,
// and prints nothing when cancelled. The report loaded at start still prints once the
// working file is gone.
TEST_F(PrintdockTest, PrintButtonPrintsTheRangeOfThePrintDialog)
{
    const qint64 invoice = createInvoice(90);
    auto form = start(printline(0, {{QStringLiteral("num"), invoice}, {QStringLiteral("typ"), 0}}, QString()));
    ASSERT_TRUE(messages.messages.isEmpty());
    showAndSettle(*form);
    dialogs.answer([](QDialog &dialog) { dialog.reject(); });
    form->Printbtn->trigger();
    dialogs.answer([](QDialog &dialog) {
        auto &print = dynamic_cast<QPrintDialog &>(dialog);
        EXPECT_EQ(print.minPage(), 1);
        EXPECT_EQ(print.maxPage(), 3);
        // What the user picks in the dialog: pages 2 to 3, two copies.
        auto *range = print.findChild<QRadioButton *>(QStringLiteral("printRange"));
        auto *from = print.findChild<QSpinBox *>(QStringLiteral("from"));
        auto *to = print.findChild<QSpinBox *>(QStringLiteral("to"));
        auto *copies = print.findChild<QSpinBox *>(QStringLiteral("copies"));
        ASSERT_TRUE(range && from && to && copies);
        EXPECT_EQ(copies->value(), 1);
        EXPECT_EQ(to->value(), 3);
        range->setChecked(true);
        from->setValue(2);
        copies->setValue(2);
        print.accept();
    });
    QFile::remove(form->workingFile());
    form->Printbtn->trigger();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.front().text.toStdString();
    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("QPrintDialog"), QStringLiteral("QPrintDialog")}));
    const QStringList jobs = queue().waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QStringList pages = jobPages(jobs.front());
    ASSERT_EQ(pages.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of 3").arg(2 + i % 2))) << i;
}

// The Preview button shows the report; the preview finds texts page by page, zooms and
// saves the report as PDF and as HTML with the look written inline.
TEST_F(PrintdockTest, PreviewFindsZoomsAndSaves)
{
    const qint64 invoice = createInvoice(90);
    auto form = start(printline(0, {{QStringLiteral("num"), invoice}, {QStringLiteral("typ"), 0}}, QString()));
    showAndSettle(*form);
    files.answer(folder.filePath(QStringLiteral("invoice.pdf")));
    files.answer(folder.filePath(QStringLiteral("invoice.html")));
    dialogs.answer([&](QDialog &dialog) {
        auto &preview = dynamic_cast<PreviewDialog &>(dialog);
        vtl::test::showWindow(preview);
        ASSERT_EQ(preview.report().pageCount(), 3);
        preview.setZoomChoice(QStringLiteral("100%"));
        EXPECT_NEAR(preview.pageView->zoom(), 1.0, 1e-9);
        preview.setZoomChoice(QStringLiteral("Fit page"));
        EXPECT_LT(preview.pageView->zoom(), 1.0);
        preview.setZoomChoice(QStringLiteral("Fit width"));

        preview.lastPageAction->trigger();
        vtl::test::typeInto(preview.findEdit, QStringLiteral("page total"));
        QTest::keyClick(preview.findEdit, Qt::Key_Return);
        EXPECT_EQ(preview.currentPage(), 2) << "finding starts on the page shown";
        QTest::keyClick(preview.findEdit, Qt::Key_Return);
        EXPECT_EQ(preview.currentPage(), 0) << "and goes round to the first";
        EXPECT_FALSE(preview.pageView->mark().isEmpty());
        preview.findEdit->clear();
        vtl::test::typeInto(preview.findEdit, QStringLiteral("TAX BASE"));
        preview.findAction->trigger();
        EXPECT_EQ(preview.currentPage(), 2);
        screenshot(&preview, QStringLiteral("preview"));
        preview.findEdit->clear();
        vtl::test::typeInto(preview.findEdit, QStringLiteral("no such words"));
        preview.findAction->trigger();
        EXPECT_TRUE(preview.pageView->mark().isEmpty());

        preview.lastPageAction->trigger();
        EXPECT_EQ(preview.currentPage(), 2);
        EXPECT_FALSE(preview.nextPageAction->isEnabled());
        preview.firstPageAction->trigger();
        preview.nextPageAction->trigger();
        EXPECT_EQ(preview.currentPage(), 1);
        preview.savePdfAction->trigger();
        preview.saveHtmlAction->trigger();
        QTest::keyClick(&preview, Qt::Key_Escape);
        EXPECT_FALSE(preview.isVisible());
    });
    form->showbtn->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.front().text, QStringLiteral("\"no such words\" was not found in the report."));
    EXPECT_EQ(pdfText(folder.filePath(QStringLiteral("invoice.pdf"))).count(u'\f'), 3);
    QFile html(folder.filePath(QStringLiteral("invoice.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    EXPECT_EQ(page.count(QStringLiteral("<table class=\"page\"")), 3);
    EXPECT_TRUE(page.contains(QStringLiteral("style=\"font-family:")));
    EXPECT_FALSE(page.contains(QStringLiteral("td.s1{")));
}

// Esc closes the window wherever the focus is, and the working file goes with it.
TEST_F(PrintdockTest, EscClosesTheWindow)
{
    auto form = start(printline(0, {{QStringLiteral("num"), demoInvoice()}, {QStringLiteral("typ"), 0}}, QString()));
    vtl::test::showWindow(*form);
    ASSERT_TRUE(QFile::exists(form->workingFile()));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(QFile::exists(form->workingFile()));
}

// Two runs of one report at once each keep a working file of their own: the first to
// close takes only its own, and the other still prints from its file.
TEST_F(PrintdockTest, RunsOfOneReportEachHaveTheirOwnWorkingFile)
{
    const qint64 invoice = demoInvoice();
    auto first = start(printline(0, {{QStringLiteral("num"), invoice}, {QStringLiteral("typ"), 0}}, QString()));
    auto second = start(printline(0, {{QStringLiteral("num"), invoice}, {QStringLiteral("typ"), 0}}, QString()));
    vtl::test::showWindow(*first);
    vtl::test::showWindow(*second);
    ASSERT_TRUE(QFile::exists(first->workingFile()));
    ASSERT_TRUE(QFile::exists(second->workingFile()));
    EXPECT_NE(first->workingFile(), second->workingFile());
    EXPECT_TRUE(QFileInfo(first->workingFile()).fileName().startsWith(QStringLiteral("0-")));
    first->close();
    EXPECT_FALSE(QFile::exists(first->workingFile()));
    EXPECT_TRUE(QFile::exists(second->workingFile()));
    second->close();
    EXPECT_FALSE(QFile::exists(second->workingFile()));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

} // namespace
} // namespace printing::test
