/*
 * Runs printdock's main form in-process with command lines built by printline, and checks what it
 * does at start-up and afterwards. The cases cover automatic printing and previewing by mode and
 * template flags, refused -q scripts, and choosing the template row by language. They also cover
 * the Print and Preview buttons, saving and reopening prepared reports, the HTML export against
 * the PDF in a headless chromium, and working files per run. Handlers given to dialogs.answer and
 * paths given to files.answer are taken in the order they are queued. They are used when the form
 * opens a dialog, so each must be queued before the action that opens it; printed jobs are read
 * back from queue().
 */
#include "common/cipher.h"
#include "common/siteaddresses.h"
#include "common/version.h"
#include "printing/engine/pageview.h"
#include "printing/engine/painter.h"
#include "printing/engine/preparedfile.h"
#include "printing/engine/previewdialog.h"
#include "printing/printdock/tmainform.h"
#include "tests/printing/enginefixture.h"
#include "tests/printing/printingfixture.h"
#include "tests/support/gui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

namespace printing::test {
namespace {

using vtl::report::PreparedItem;
using vtl::report::PreparedReport;
using vtl::report::PreviewDialog;

/// printdock in-process: its window created for the arguments, the working file in the
/// test's program folder.
class PrintdockTest : public PrintingTest
{
protected:
    // The form does its start-up work in its constructor, so messages, dialogs and print jobs can
    // be checked as soon as this returns; the unique_ptr lets a case destroy the form at a chosen
    // point.
    std::unique_ptr<printdock::TMainForm> start(const QStringList &arguments)
    {
        return std::make_unique<printdock::TMainForm>(arguments, folder.path());
    }
};

/// Shows the window as the program does and lets its first showing act.
void showAndSettle(QWidget &window)
{
    // Five rounds of event processing give work posted on the first show time to run, such as the
    // window closing itself after an automatic run; a single round might check visibility too
    // early.
    window.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// One row of the automatic start-up table: the -a mode, the print, preview and vis flags and
// copies written into report 0's template row, and what should follow.
struct AutoCase
{
    const char *name;
    // Passed as printline's last argument; the "" row is the only one where the window is expected
    // to stay and keep its working file.
    const char *mode; ///< "" for no -a
    int print, preview, vis;
    int copies;
    int jobs;          ///< jobs printed
    int previews;      ///< previews shown
    // Whether the form is still visible after showAndSettle; with an empty mode it also decides
    // whether the working file must exist.
    bool windowStays;
};

// GoogleTest uses this overload to show a parameter, so failures name the row instead of dumping
// its bytes.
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
    // Report 0's template row gets this case's flags and copy count before the form starts and
    // reads them.
    setFlags(0, c.print, c.preview, c.vis, c.copies);
    const qint64 invoice = demoInvoice();
    // Stays -1 when no preview is shown, so the later check that printing came first only means
    // something in rows with both a job and a preview.
    int jobsBeforePreview = -1;
    // One handler per expected preview; with previews 0 nothing is queued, and any preview shown
    // would then show up in the dialogs.shown count.
    for (int i = 0; i < c.previews; ++i) {
        dialogs.answer([&](QDialog &dialog) {
            // Records how many jobs had reached the queue when the preview opened, which shows
            // whether the print job went out before it.
            jobsBeforePreview = int(queue().waitForJobs(c.jobs).size());
            auto &preview = dynamic_cast<PreviewDialog &>(dialog);
            EXPECT_EQ(preview.report().pageCount(), 1);
            // Rejecting closes the preview as a user would, so the start-up can go on past the
            // modal dialog.
            dialog.reject();
        });
    }
    auto form = start(printline(0, {{QStringLiteral("num"), invoice}, {QStringLiteral("typ"), 0}}, QString::fromLatin1(c.mode)));
    // The streamed text is evaluated only when the check fails, so front() is reached only when
    // the list has an entry.
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.front().text.toStdString();
    EXPECT_EQ(dialogs.shown.size(), c.previews);
    if (c.jobs > 0) {
        const QStringList jobs = queue().waitForJobs(c.jobs);
        ASSERT_EQ(jobs.size(), c.jobs);
        // The demo invoice has one page, so the page count of the first job equals the copies;
        // PrintOnly's 2 copies give 2 pages.
        EXPECT_EQ(jobPages(jobs.front()).size(), c.copies) << "one page per copy";
        if (c.previews > 0) {
            // Preview rows expect one job already queued when the preview opened, that is,
            // printing comes before previewing.
            EXPECT_EQ(jobsBeforePreview, 1) << "printed before the preview";
        }
    }
    showAndSettle(*form);
    EXPECT_EQ(form->isVisible(), c.windowStays);
    // The working file is kept only by a window that stays in the mode without -a; every other row
    // must have removed it.
    EXPECT_EQ(QFile::exists(form->workingFile()), c.windowStays && std::string(c.mode).empty());
    form->close();
    // Destroying the form must leave no "0.lrf" behind in the program folder.
    form.reset();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("0.lrf"))));
    // Waits 300 ms so that a late extra job would have time to appear before the queue is counted.
    QThread::msleep(300);
    EXPECT_EQ(queue().jobs().size(), c.jobs) << "nothing else printed";
}

// Fields are name, mode, print, preview, vis, copies, jobs, previews, windowStays. Mode "p" prints
// once and "v" previews once whatever the flags say. The mode "1" follows the print and preview
// flags, and vis keeps the window. Without a mode, nothing runs even with both flags set.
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
    // The caption is the form's own title with the version string joined directly to it, with no
    // space in between.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preview and Print v181028") + vtl::getversionstring());
    // Pins the full caption, so a change to either the title or the version string shows here.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preview and Print v181028201218.0"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), form->windowTitle());
    showAndSettle(*form);
    // The toolbar must hold exactly these three actions, in this order.
    EXPECT_EQ(form->ToolBar1->actions(), (QList<QAction *>{form->showbtn, form->Printbtn, form->ToolButton1}));
    screenshot(form.get(), QStringLiteral("printdock"));
}

// An empty -q runs nothing: the queries see the variables unset and print no document.
TEST_F(PrintdockTest, AnEmptyScriptRunsNoStatement)
{
    QStringList arguments = printline(0, {{QStringLiteral("num"), demoInvoice()}, {QStringLiteral("typ"), 0}}, QString());
    // The value that follows -q is replaced by an encrypted empty script.
    arguments[arguments.indexOf(QStringLiteral("-q")) + 1] = vtl::encrypt(QString());
    auto form = start(arguments);
    EXPECT_TRUE(messages.messages.isEmpty());
    // No statement ran, so @num was never set and selects as NULL.
    EXPECT_TRUE(form->MySQL51.selectValue(QStringLiteral("select @num")).isNull());
    EXPECT_TRUE(form->SQLQuery1.isOpen());
    // The query still opens, but with @num unset it finds no rows.
    EXPECT_TRUE(form->SQLQuery1.isEmpty());
    // Preparing without rows still gives one page, the template printed without data.
    EXPECT_EQ(form->frReport1.prepare().pageCount(), 1);
}

struct RefusedCase
{
    const char *name;
    // The script as written to -q before encryption; each row does more than give a user variable
    // a whole number.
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
    // The print flag is set so that a start-up going past the script would queue a job; the empty
    // queue then shows it stopped.
    setFlags(0, 1, 0, 0);
    QStringList arguments = printline(0, {{QStringLiteral("num"), 1}}, QStringLiteral("1"));
    arguments[arguments.indexOf(QStringLiteral("-q")) + 1] = vtl::encrypt(QString::fromUtf8(GetParam().script));
    auto form = start(arguments);
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().front().contains(QStringLiteral("whole numbers"))) << messages.errors().front().toStdString();
    // The table still has its 32 rows, so SecondStatement's delete never ran.
    EXPECT_EQ(db().selectValue(QStringLiteral("select count(*) from vtl_reports")).toInt(), 32);
    // The caption has no version string, so start-up stopped before the caption was completed.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preview and Print v181028"));
    // Gives any job queued in error time to arrive before the queue is checked for emptiness.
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
    // Written into config.ini before start; the BlankLanguageIsEnglish row uses only blanks.
    const char *lang; ///< config.ini's language
    qint64 reportId;
    // Empty for none; otherwise a delete run against vtl_reports before start.
    const char *deleted; ///< rows deleted first
    // The exact error expected; empty means the template is found and one job is printed.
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
    // The print flag is set on the chosen report so a found template prints without a mode
    // argument.
    setFlags(c.reportId, 1, 0, 0);
    // Only rows with a non-empty statement run one.
    if (*c.deleted)
        db().exec(QString::fromUtf8(c.deleted));
    auto form = start(printline(c.reportId, {{QStringLiteral("num"), demoInvoice()}, {QStringLiteral("typ"), 0}}));
    if (*c.message) {
        ASSERT_EQ(messages.errors().size(), 1);
        EXPECT_EQ(messages.errors().front(), QString::fromUtf8(c.message));
        // After the error the window must close itself on first showing and print nothing.
        showAndSettle(*form);
        EXPECT_FALSE(form->isVisible());
        QThread::msleep(300);
        EXPECT_TRUE(queue().jobs().isEmpty());
    } else {
        EXPECT_TRUE(messages.messages.isEmpty());
        ASSERT_EQ(queue().waitForJobs(1).size(), 1);
        // All pages of the job are joined so a single contains covers every page.
        const QString text = jobPages(queue().jobs().front()).join(u'\n');
        EXPECT_TRUE(text.contains(QStringLiteral("INVOICE"))) << text.toStdString();
    }
}

// A bg setting with only an English row is refused and does not fall back to English; a blank
// language counts as en.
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
    // Renaming every closing band tag makes the template XML unparsable.
    db().exec(QStringLiteral("update vtl_reports set report=replace(report, '</band>', '</bnad>') where id=0"));
    start(printline(0, {{QStringLiteral("num"), demoInvoice()}, {QStringLiteral("typ"), 0}}, QStringLiteral("p")));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().front().startsWith(QStringLiteral("The report template does not parse: line ")))
        << messages.errors().front().toStdString();
    // SetUp runs again after TearDown so the second half starts from SetUp's state, not from the
    // broken template; messages left from the first half are cleared after it.
    TearDown();
    SetUp();
    messages.messages.clear();

    // One field that dataset 2 lacks and one SUM over an unknown name, so that two different bad
    // expressions must share one message.
    db().exec(QStringLiteral("update vtl_reports set report=replace(report, '[frDBDataSet2.measure]', '[frDBDataSet2.unit] [SUM(x)]')"
                             " where id=0"));
    start(printline(0, {{QStringLiteral("num"), demoInvoice()}, {QStringLiteral("typ"), 0}}, QStringLiteral("p")));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.front().text.contains(QStringLiteral("frDBDataSet2 has no field unit")));
    EXPECT_TRUE(messages.messages.front().text.contains(QStringLiteral("[?SUM(x)]")));
    ASSERT_EQ(queue().waitForJobs(1).size(), 1);
    // The unknown field prints as its marker in the job itself.
    EXPECT_TRUE(jobPages(queue().jobs().front()).front().contains(QStringLiteral("[?frDBDataSet2.unit]")));
}

// The Print button: the print dialog offers the pages and copies, prints the range chosen,
// and prints nothing when cancelled. The report loaded at start still prints once the
// working file is gone.
TEST_F(PrintdockTest, PrintButtonPrintsTheRangeOfThePrintDialog)
{
    // This invoice prepares to three pages, as the range of the print dialog below confirms.
    const qint64 invoice = createInvoice(90);
    auto form = start(printline(0, {{QStringLiteral("num"), invoice}, {QStringLiteral("typ"), 0}}, QString()));
    ASSERT_TRUE(messages.messages.isEmpty());
    showAndSettle(*form);
    // The first Print is cancelled; this must queue nothing.
    dialogs.answer([](QDialog &dialog) { dialog.reject(); });
    form->Printbtn->trigger();
    dialogs.answer([](QDialog &dialog) {
        auto &print = dynamic_cast<QPrintDialog &>(dialog);
        EXPECT_EQ(print.minPage(), 1);
        EXPECT_EQ(print.maxPage(), 3);
        // What the user picks in the dialog: pages 2 to 3, two copies.
        auto *range = print.findChild<QRadioButton *>(QStringLiteral("printRange"));
        // The spin boxes and radio button are found by their object names inside Qt's print
        // dialog.
        auto *from = print.findChild<QSpinBox *>(QStringLiteral("from"));
        auto *to = print.findChild<QSpinBox *>(QStringLiteral("to"));
        auto *copies = print.findChild<QSpinBox *>(QStringLiteral("copies"));
        ASSERT_TRUE(range && from && to && copies);
        EXPECT_EQ(copies->value(), 1);
        EXPECT_EQ(to->value(), 3);
        range->setChecked(true);
        // From 2 while "to" keeps 3, and two copies, so four pages are expected.
        from->setValue(2);
        copies->setValue(2);
        print.accept();
    });
    // The working file is removed before the second Print, so the job must come from the report
    // loaded at start.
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
    // Paths are queued in the order the preview asks for them: PDF first, then HTML.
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

        // Searching begins on the page shown, so the preview first moves to the last page.
        preview.lastPageAction->trigger();
        vtl::test::typeInto(preview.findEdit, QStringLiteral("page total"));
        QTest::keyClick(preview.findEdit, Qt::Key_Return);
        // currentPage counts from 0, so 2 is the third and last page.
        EXPECT_EQ(preview.currentPage(), 2) << "finding starts on the page shown";
        QTest::keyClick(preview.findEdit, Qt::Key_Return);
        // A second Return goes past the end and round to page 0.
        EXPECT_EQ(preview.currentPage(), 0) << "and goes round to the first";
        EXPECT_FALSE(preview.pageView->mark().isEmpty());
        preview.findEdit->clear();
        vtl::test::typeInto(preview.findEdit, QStringLiteral("TAX BASE"));
        preview.findAction->trigger();
        EXPECT_EQ(preview.currentPage(), 2);
        screenshot(&preview, QStringLiteral("preview"));
        preview.findEdit->clear();
        vtl::test::typeInto(preview.findEdit, QStringLiteral("no such words"));
        // A text found nowhere clears the mark and leads to the one message checked after the
        // preview.
        preview.findAction->trigger();
        EXPECT_TRUE(preview.pageView->mark().isEmpty());

        preview.lastPageAction->trigger();
        EXPECT_EQ(preview.currentPage(), 2);
        // On the last page there is no next page, so Next is disabled.
        EXPECT_FALSE(preview.nextPageAction->isEnabled());
        preview.firstPageAction->trigger();
        preview.nextPageAction->trigger();
        EXPECT_EQ(preview.currentPage(), 1);
        // Takes the queued invoice.pdf path; the HTML save that follows takes invoice.html.
        preview.savePdfAction->trigger();
        preview.saveHtmlAction->trigger();
        QTest::keyClick(&preview, Qt::Key_Escape);
        EXPECT_FALSE(preview.isVisible());
    });
    form->showbtn->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.front().text, QStringLiteral("\"no such words\" was not found in the report."));
    // Three form feeds in the extracted text stand for the three pages.
    EXPECT_EQ(pdfText(folder.filePath(QStringLiteral("invoice.pdf"))).count(u'\f'), 3);
    QFile html(folder.filePath(QStringLiteral("invoice.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    EXPECT_EQ(page.count(QStringLiteral("<table class=\"page\"")), 3);
    EXPECT_TRUE(page.contains(QStringLiteral("style=\"font-family:")));
    // No class rule for the style, since the look is written inline on the elements.
    EXPECT_FALSE(page.contains(QStringLiteral("td.s1{")));
}

// Esc closes the window wherever the focus is, and the working file goes with it.
TEST_F(PrintdockTest, EscClosesTheWindow)
{
    auto form = start(printline(0, {{QStringLiteral("num"), demoInvoice()}, {QStringLiteral("typ"), 0}}, QString()));
    vtl::test::showWindow(*form);
    ASSERT_TRUE(QFile::exists(form->workingFile()));
    // The key goes to the form itself, not to a child with focus.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(QFile::exists(form->workingFile()));
}

// The preview saves the prepared invoice; a preview without any database opens the file
// and shows, prints and exports exactly those pages. A damaged file is refused by name and
// the preview keeps what it shows.
TEST_F(PrintdockTest, PreviewSavesThePreparedReportAndOpensItAgain)
{
    const qint64 invoice = createInvoice(90);
    auto form = start(printline(0, {{QStringLiteral("num"), invoice}, {QStringLiteral("typ"), 0}}, QString()));
    showAndSettle(*form);
    const QString saved = folder.filePath(QStringLiteral("invoice.vpr"));
    files.answer(saved);
    PreparedReport prepared;
    dialogs.answer([&](QDialog &dialog) {
        auto &preview = dynamic_cast<PreviewDialog &>(dialog);
        // The report is copied before saving so the reopened file can be compared with it after
        // the form is gone.
        prepared = preview.report();
        preview.saveAction->trigger();
        preview.closeAction->trigger();
    });
    form->showbtn->trigger();
    form.reset();
    ASSERT_EQ(prepared.pageCount(), 3);
    ASSERT_TRUE(messages.messages.isEmpty()) << messages.messages.front().text.toStdString();
    // The save dialog was asked for with vpr as its default suffix.
    EXPECT_EQ(files.requests.front().defaultSuffix, QStringLiteral("vpr"));

    // A preview built from an empty report, with no form and no database behind it.
    PreviewDialog viewer{PreparedReport{}};
    vtl::test::showWindow(viewer);
    // Printing stays disabled while there are no pages.
    EXPECT_FALSE(viewer.printAction->isEnabled());
    const QString damaged = folder.filePath(QStringLiteral("damaged.vpr"));
    QFile cut(damaged);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Only the first 5000 bytes of the report's text form are written, so the file is cut off
    // part-way.
    cut.write(vtl::report::preparedReportText(prepared).toUtf8().left(5000));
    cut.close();
    files.answer(damaged);
    viewer.openAction->trigger();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().front().startsWith(QStringLiteral("The file %1 is not a prepared report").arg(damaged)))
        << messages.errors().front().toStdString();
    // The refused file leaves the preview with its empty report.
    EXPECT_EQ(viewer.report().pageCount(), 0);

    files.answer(saved);
    viewer.openAction->trigger();
    expectSamePages(prepared, viewer.report());
    // The page box counts from 1, so three pages give a maximum of 3.
    EXPECT_EQ(viewer.pageBox->maximum(), 3);
    EXPECT_TRUE(viewer.printAction->isEnabled());
    viewer.lastPageAction->trigger();
    EXPECT_EQ(viewer.currentPage(), 2);
    screenshot(&viewer, QStringLiteral("preview_opened"));

    files.answer(folder.filePath(QStringLiteral("opened.pdf")));
    viewer.savePdfAction->trigger();
    // The kept report is written to PDF directly, so its text is what the reopened file must
    // export.
    vtl::report::writePdf(prepared, folder.filePath(QStringLiteral("prepared.pdf")));
    const QString printed = pdfText(folder.filePath(QStringLiteral("prepared.pdf")));
    EXPECT_EQ(pdfText(folder.filePath(QStringLiteral("opened.pdf"))), printed);
    // Accepts the print dialog with its defaults, that is, all three pages once.
    dialogs.answer([](QDialog &dialog) { dialog.accept(); });
    viewer.printAction->trigger();
    const QStringList jobs = queue().waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QStringList pages = jobPages(jobs.front());
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of 3").arg(i + 1))) << i;
}

// Help opens the preview's page of the help site; without a browser it says so.
TEST_F(PrintdockTest, PreviewHelpOpensItsPageOrSaysWhyNot)
{
    PreviewDialog preview{PreparedReport{}};
    preview.helpAction->trigger();
    // The help action hands the URL to the recorded desktop service; nothing is shown when it
    // accepts.
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.front(), vtl::helpUrl(QStringLiteral("en"), QStringLiteral("preview.html")));
    EXPECT_TRUE(messages.messages.isEmpty());
    // Makes opening the URL fail, as on a system with no browser.
    desktop.accepts = false;
    preview.helpAction->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.front().text,
              QStringLiteral("No web browser could open %1.")
                  .arg(vtl::helpUrl(QStringLiteral("en"), QStringLiteral("preview.html")).toDisplayString()));
}

/// Pixels per millimetre of the browser's CSS pixels and of the PDF rendered alike.
constexpr double pixelsPerMm = 96 / 25.4;

bool inked(const QImage &image, QPoint at)
{
    // A point outside the image never counts as ink; inside it, a grey level below 230 does.
    return image.rect().contains(at) && qGray(image.pixel(at)) < 230;
}

// Whether the image has ink within two pixels across the segment at point `t` of it.
bool inkAcross(const QImage &image, QLineF segment, double t)
{
    // The segment is in millimetres; 96/25.4 gives about 3.78 pixels per millimetre, so 100 mm
    // lands near pixel 378.
    const QPointF at = segment.pointAt(t) * pixelsPerMm;
    // A side counts as horizontal or vertical when its other extent is under 0.01 mm.
    const bool horizontal = std::abs(segment.dy()) < 0.01, vertical = std::abs(segment.dx()) < 0.01;
    // a moves down and b moves across. A horizontal side is searched only up and down (b = 0) and
    // a vertical one only sideways, across the line; a slanted one uses the whole 5 by 5 square.
    for (int a = -2; a <= 2; ++a) {
        for (int b = -2; b <= 2; ++b) {
            if ((horizontal && b != 0) || (vertical && a != 0))
                continue;
            // Truncation to int moves the point by at most a pixel, which the two-pixel search
            // covers.
            if (inked(image, QPoint(int(at.x()) + b, int(at.y()) + a)))
                return true;
        }
    }
    return false;
}

// The frames of a page: the sides of rectangles and framed texts, and the lines.
QList<QLineF> frames(const vtl::report::PreparedPage &page)
{
    QList<QLineF> result;
    for (const PreparedItem &item : page.items) {
        const QRectF r = item.rect;
        // Lines are taken as they stand.
        if (item.kind == vtl::report::ReportObject::Kind::Line) {
            result << item.line;
        } else if (item.kind == vtl::report::ReportObject::Kind::Rect && item.lineWidth > 0) {
            result << QLineF(r.topLeft(), r.topRight()) << QLineF(r.bottomLeft(), r.bottomRight())
                   << QLineF(r.topLeft(), r.bottomLeft()) << QLineF(r.topRight(), r.bottomRight());
        } else if (item.kind == vtl::report::ReportObject::Kind::Text) {
            // A text adds just the sides its frame turns on.
            const vtl::report::Frame &f = item.style.frame;
            if (f.top)
                result << QLineF(r.topLeft(), r.topRight());
            if (f.bottom)
                result << QLineF(r.bottomLeft(), r.bottomRight());
            if (f.left)
                result << QLineF(r.topLeft(), r.bottomLeft());
            if (f.right)
                result << QLineF(r.topRight(), r.bottomRight());
        }
    }
    return result;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 120000 ms, two minutes. A timeout, a crash or a non-zero exit gives the
    // program's standard error as the problem, and success gives an empty string.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError());
    return {};
}

// The HTML export of a demo invoice with a logo, as printdock's preview writes it, holds
// the invoice's frames and picture; a real browser shows them where the PDF has them.
TEST_F(PrintdockTest, HtmlExportShowsFramesAndPictureWhereThePdfHasThem)
{
    const QString chromium = QStringLiteral("/usr/bin/chromium");
    // Without chromium the case is skipped, not failed.
    if (!QFile::exists(chromium))
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs Debian's package)";
    // The opening tag of the title band, replaced below by itself plus the image, so the logo
    // becomes the band's first object.
    const QString title = QStringLiteral("<band type=\"title\" height=\"76\">");
    const QColor logoColour(20, 60, 200);
    // A 50 by 24 pixel PNG in one colour, base64-encoded into the image element and shown 25 by 12
    // mm at x 85.
    const QString logo = QStringLiteral("<image x=\"85\" y=\"0\" w=\"25\" h=\"12\">%1</image>")
                             .arg(QString::fromLatin1(pngPicture(QSize(50, 24), logoColour).toBase64()));
    db().exec(QStringLiteral("update vtl_reports set report=replace(report, :TITLE, :LOGO) where id=0"),
              {{QStringLiteral("TITLE"), title}, {QStringLiteral("LOGO"), title + logo}});
    auto form = start(printline(0, {{QStringLiteral("num"), demoInvoice()}, {QStringLiteral("typ"), 0}}, QString()));
    showAndSettle(*form);
    const QString html = folder.filePath(QStringLiteral("invoice.html"));
    const QString pdf = folder.filePath(QStringLiteral("invoice.pdf"));
    // Queued HTML first, then PDF, matching the order of the two save actions in the handler.
    files.answer(html);
    files.answer(pdf);
    PreparedReport prepared;
    dialogs.answer([&](QDialog &dialog) {
        auto &preview = dynamic_cast<PreviewDialog &>(dialog);
        prepared = preview.report();
        preview.saveHtmlAction->trigger();
        preview.savePdfAction->trigger();
        preview.closeAction->trigger();
    });
    form->showbtn->trigger();
    ASSERT_TRUE(messages.messages.isEmpty()) << messages.messages.front().text.toStdString();
    ASSERT_GE(prepared.pageCount(), 1);

    QFile page(html);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<image "))) << "no picture";
    EXPECT_TRUE(text.contains(QStringLiteral("<rect "))) << "no rectangle";
    EXPECT_TRUE(text.contains(QStringLiteral("<line "))) << "no line";
    // A framed cell shows up as its bottom border written inline.
    EXPECT_TRUE(text.contains(QStringLiteral("border-bottom:0.20mm solid #000"))) << "no framed cell";
    EXPECT_FALSE(text.contains(QStringLiteral("td.s1{"))) << "the look is inline";

    const QString shot = folder.filePath(QStringLiteral("browser.png"));
    // A window of 794 by 1123 CSS pixels at scale factor 1 is an A4 page at 96 pixels per inch:
    // 210 mm × 3.78 ≈ 794 and 297 mm × 3.78 ≈ 1123.
    const QString browserProblem = run(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"), QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + folder.filePath(QStringLiteral("chromium")),
        QStringLiteral("--hide-scrollbars"), QStringLiteral("--force-device-scale-factor=1"),
        QStringLiteral("--window-size=794,1123"), QStringLiteral("--screenshot=") + shot,
        QUrl::fromLocalFile(html).toString()});
    ASSERT_TRUE(browserProblem.isEmpty()) << browserProblem.toStdString();
    const QString paper = folder.filePath(QStringLiteral("paper"));
    // Renders only page 1 at 96 dpi, the browser's scale, so both images share pixelsPerMm;
    // -singlefile writes paper.png.
    const QString pdfProblem = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"),
        QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
        pdf, paper});
    ASSERT_TRUE(pdfProblem.isEmpty()) << pdfProblem.toStdString();
    const QImage browser(shot), printed(paper + QStringLiteral(".png"));
    ASSERT_FALSE(browser.isNull());
    ASSERT_FALSE(printed.isNull());
    // Both images are kept in the screenshots folder under the original folder, to be looked at
    // when the comparison fails.
    const QDir shots(QDir(originalFolder).filePath(QStringLiteral("screenshots")));
    shots.mkpath(QStringLiteral("."));
    browser.save(shots.filePath(QStringLiteral("invoice_html_in_chromium.png")));
    printed.save(shots.filePath(QStringLiteral("invoice_pdf.png")));

    const QList<QLineF> sides = frames(prepared.pages.front());
    ASSERT_GT(sides.size(), 50);
    int onPaper = 0;
    QStringList missing;
    for (const QLineF &side : sides) {
        // Each side is sampled at a quarter, a half and three quarters of its length.
        for (double t : {0.25, 0.5, 0.75}) {
            // Only points the PDF inks are required in the browser, so sides the PDF does not draw
            // cannot fail the comparison.
            if (!inkAcross(printed, side, t))
                continue;
            ++onPaper;
            if (!inkAcross(browser, side, t))
                missing << QStringLiteral("(%1, %2)").arg(side.pointAt(t).x(), 0, 'f', 1).arg(side.pointAt(t).y(), 0, 'f', 1);
        }
    }
    // More than two inked samples per side on average, out of three; fewer would mean the frames
    // are not where the sampling looks.
    EXPECT_GT(onPaper, int(sides.size()) * 2) << "the frames are not where the PDF is sampled";
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " of " << onPaper << " frame points are not in the browser: "
                                   << missing.mid(0, 12).join(u' ').toStdString();

    const auto &items = prepared.pages.front().items;
    // The first item that holds a picture is the logo inserted into the title band.
    const auto picture = std::find_if(items.begin(), items.end(), [](const PreparedItem &item) { return !item.picture.isNull(); });
    ASSERT_NE(picture, items.end());
    const QPoint centre = (picture->rect.center() * pixelsPerMm).toPoint();
    for (const QImage *image : {&printed, &browser}) {
        const QColor shown = image->pixelColor(centre);
        // The sum of the channel differences from the logo colour must stay under 40 in both
        // images.
        EXPECT_LT(std::abs(shown.red() - logoColour.red()) + std::abs(shown.green() - logoColour.green())
                      + std::abs(shown.blue() - logoColour.blue()),
                  40)
            << (image == &browser ? "browser" : "pdf") << " shows " << shown.name().toStdString() << " at the logo";
    }
    // Not ink everywhere: the browser's page is as light as the paper's.
    auto ink = [](const QImage &image) {
        // Samples every second pixel in each direction, a quarter of the image, which is enough
        // for a comparison.
        qint64 count = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                count += inked(image, QPoint(x, y)) ? 1 : 0;
        return count;
    };
    // The browser's ink may differ from the PDF's by up to 35 percent of the PDF's count.
    EXPECT_NEAR(double(ink(browser)), double(ink(printed)), double(ink(printed)) * 0.35);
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
    // The working file's name begins with the report id and a dash, here 0-.
    EXPECT_TRUE(QFileInfo(first->workingFile()).fileName().startsWith(QStringLiteral("0-")));
    first->close();
    // Closing the first removes its own file while the second's stays.
    EXPECT_FALSE(QFile::exists(first->workingFile()));
    EXPECT_TRUE(QFile::exists(second->workingFile()));
    second->close();
    EXPECT_FALSE(QFile::exists(second->workingFile()));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

} // namespace
} // namespace printing::test
