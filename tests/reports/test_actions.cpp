#include "tests/reports/printers.h"
#include "tests/reports/reportdeskfixture.h"

#include "reports/reportdesk/runtimetexts.h"
#include "tests/support/gui.h"
#include "tests/support/headlessbrowser.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTest>

namespace reportdesk::test {
namespace {

using ActionTest = ReportdeskTest;

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Browser opens the page itself; each office program gets a copy of its own with its
// extension holding the page's text, under a name no file had, so an older copy held open
// (or a link put there) is never written.
TEST_F(ActionTest, OpenInTheBrowserAndTheOfficePrograms)
{
    auto window = open(QStringLiteral("401"));
    const QByteArray page = pageOf(*window);
    ASSERT_FALSE(page.isEmpty());
    QFile stale(QStringLiteral("temp401.odt"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("older copy");
    stale.close();

    window->Browsermenu->trigger();
    window->writermenu->trigger();
    window->calcmenu->trigger();
    window->wordmenu->trigger();
    window->excelmenu->trigger();
    window->wordmenu->trigger();
    ASSERT_EQ(desktop.opened.size(), 6);
    EXPECT_EQ(desktop.opened[0].fileName(), QStringLiteral("temp401.html"));
    const QStringList extensions = {"odt", "ods", "doc", "xls", "doc"};
    QStringList copies;
    for (int i = 0; i < extensions.size(); ++i) {
        const QString copy = desktop.opened[i + 1].toLocalFile();
        copies << copy;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^temp401-\\w{6}\\.%1$").arg(extensions[i]))
                        .match(QFileInfo(copy).fileName())
                        .hasMatch())
            << copy.toStdString();
        EXPECT_EQ(fileBytes(copy), page) << copy.toStdString();
        EXPECT_EQ(QFileInfo(copy).permissions() & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser)
            << "owner-only";
    }
    EXPECT_EQ(QSet<QString>(copies.begin(), copies.end()).size(), copies.size()) << "each copy its own name";
    EXPECT_EQ(window->files().copies().size(), copies.size());
    EXPECT_EQ(fileBytes(QStringLiteral("temp401.odt")), "older copy");
    EXPECT_TRUE(messages.messages.isEmpty());

    // A desktop that opens nothing is said so.
    desktop.accepts = false;
    window->Browsermenu->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.first().text, QStringLiteral("No program opens temp401.html."));
}

// A link put in the place of the page or of a chosen file is refused with a message; the
// file it names keeps its text and its mode.
TEST_F(ActionTest, TheWorkingPageAndASavedFileAreNeverWrittenThroughALink)
{
    auto window = open(QStringLiteral("401"));
    const QString outside = folder.filePath(QStringLiteral("outside.txt"));
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("keep me");
    target.close();
    ASSERT_TRUE(target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));

    files.answer(folder.filePath(QStringLiteral("saved.doc")));
    ASSERT_TRUE(QFile::link(outside, folder.filePath(QStringLiteral("saved.doc"))));
    window->sqvebtn->trigger();
    ASSERT_TRUE(QFile::remove(QStringLiteral("temp401.html")));
    ASSERT_TRUE(QFile::link(outside, QStringLiteral("temp401.html")));
    window->refreshbtnClick();

    ASSERT_EQ(messages.errors().size(), 2);
    for (const QString &error : messages.errors())
        EXPECT_TRUE(error.endsWith(QStringLiteral("it is a symbolic link"))) << error.toStdString();
    EXPECT_EQ(fileBytes(outside), "keep me");
    EXPECT_TRUE(QFileInfo(outside).permissions() & QFileDevice::ReadOther);
}

// Names that carry markup reach the page as they are, but the page tells the browser to
// run no script and load nothing: the page that Browser opens, in headless Chromium,
// keeps its title and makes no request; the window's view loads nothing either.
TEST_F(ActionTest, APageOfNamesCarryingScriptRunsNothingInABrowser)
{
    if (vtl::test::chromium().isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs Debian's package)";
    vtl::test::RequestTrap trap;
    TestDefinition d;
    // Statements are split at every ";", so the script has none.
    d.query = QStringLiteral("select '<img src=\"%1\" onerror=\"document.title=1\">' as a, "
                             "'</table><script>document.title=2,fetch(\"%2\")</script>' as b, "
                             "'<img src=\"/dev/zero\"><link rel=stylesheet href=\"%3\">' as c")
                  .arg(trap.url(QStringLiteral("img")), trap.url(QStringLiteral("script")), trap.url(QStringLiteral("css")));
    d.capt = QStringLiteral("A,B,C");
    d.typ = QStringLiteral("C,C,C");
    d.sum = QStringLiteral("0,0,0");
    define(d);
    auto window = open(d);
    ASSERT_TRUE(messages.messages.isEmpty()) << messages.messages.first().text.toStdString();
    const QByteArray page = pageOf(*window);
    ASSERT_TRUE(page.contains("<td></table><script>document.title=2,")) << "the cell text as it is";
    EXPECT_TRUE(window->HtmlViewer1->document()
                    ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("/dev/zero")))
                    .toByteArray()
                    .isEmpty())
        << "the view reads no file a name points to";
    vtl::test::showWindow(*window);
    vtl::test::grabToPng(window.get(), QStringLiteral("reportdesk_markup_in_names"));

    window->Browsermenu->trigger();
    ASSERT_EQ(desktop.opened.size(), 1);
    QString problem;
    const QString dom = vtl::test::renderedDocument(desktop.opened[0].toLocalFile(), folder.path(), problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("<title>Справка</title>"))) << dom.left(1500).toStdString();
    EXPECT_FALSE(trap.requested()) << "the page made a request";
}

TEST_F(ActionTest, SaveCopiesThePageUnderTheChosenName)
{
    auto window = open(QStringLiteral("401"));
    QFile existing(QStringLiteral("report.xls"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    files.answer(folder.filePath(QStringLiteral("report.xls")));
    window->sqvebtn->trigger();
    ASSERT_EQ(files.requests.size(), 1);
    const vtl::FileRequest &request = files.requests.first();
    EXPECT_EQ(request.mode, vtl::FileRequest::Mode::Save);
    EXPECT_EQ(request.path, QStringLiteral("Spravka"));
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("doc"));
    EXPECT_EQ(request.filter, QStringLiteral("HTML (*.html);;Word (*.doc);;xls (*.xls);;Writer (*.odt);;Calc (*.ods)"));
    EXPECT_EQ(fileBytes(QStringLiteral("report.xls")), pageOf(*window));

    // Cancel saves nothing; a folder that cannot be written says why.
    files.answer(QString());
    window->sqvebtn->trigger();
    EXPECT_TRUE(messages.messages.isEmpty());
    files.answer(folder.filePath(QStringLiteral("no/such/folder/report.html")));
    window->sqvebtn->trigger();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first().startsWith(QStringLiteral("Cannot write ") +
                                                     folder.filePath(QStringLiteral("no/such/folder/report.html"))))
        << messages.errors().first().toStdString();
}

TEST_F(ActionTest, PrintHandsTheShownPageToThePrinter)
{
    auto window = open(QStringLiteral("401"));
    window->printbtn->trigger();
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_TRUE(printer.printed.first().contains(QLatin1String("Rila Trade Ltd.")));
    EXPECT_TRUE(printer.printed.first().contains(QLatin1String("Debtors")));
}

// The real print dialog accepted on a machine without a printer: Print says why instead of
// printing nothing.
TEST_F(ActionTest, PrintWithoutAPrinterSaysWhy)
{
    qputenv("CUPS_SERVER", QFile::encodeName(folder.filePath(QStringLiteral("no-cups.sock"))));
    auto window = open(QStringLiteral("401"));
    PagePrinter *recorder = PagePrinter::install(nullptr);
    dialogs.answer([](QDialog &dialog) { dialog.accept(); });
    window->printbtn->trigger();
    PagePrinter::install(recorder);
    qunsetenv("CUPS_SERVER");
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(messages.errors().first(), QStringLiteral("No printer is installed, so nothing was printed."));
}

// Select columns brings the raw grid, its chooser and navigator; Preview the page again.
TEST_F(ActionTest, PreviewAndSelectColumnsSwitchTheViews)
{
    auto window = open(QStringLiteral("401"));
    window->comunsbtn->trigger();
    EXPECT_EQ(window->views->currentWidget(), window->DBGrid1);
    EXPECT_FALSE(window->StringGrid2->isHidden());
    EXPECT_FALSE(window->DBNavigator1->isHidden());
    EXPECT_EQ(window->DBGrid1->column(2).title, window->captions.at(2));
    // A run that shows the page brings the view to the front and leaves the chooser.
    window->refreshbtn->trigger();
    EXPECT_EQ(window->views->currentWidget(), window->HtmlViewer1);
    EXPECT_FALSE(window->StringGrid2->isHidden());
    window->previewbtn->trigger();
    EXPECT_EQ(window->views->currentWidget(), window->HtmlViewer1);
    EXPECT_TRUE(window->StringGrid2->isHidden());
    EXPECT_TRUE(window->DBNavigator1->isHidden());
}

// Closing deletes the page and its copies of this report only; Esc closes too.
TEST_F(ActionTest, CloseDeletesTheWorkingFiles)
{
    auto other = open(QStringLiteral("402"));
    auto window = open(QStringLiteral("401"));
    window->wordmenu->trigger();
    window->excelmenu->trigger();
    const QStringList files = QStringList{QStringLiteral("temp401.html")} + window->files().copies();
    ASSERT_EQ(files.size(), 3);
    for (const QString &file : files)
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    vtl::test::showWindow(*window);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    for (const QString &gone : files)
        EXPECT_FALSE(QFile::exists(gone)) << gone.toStdString();
    EXPECT_TRUE(QFile::exists(QStringLiteral("temp402.html")));
    other->close();
    EXPECT_FALSE(QFile::exists(QStringLiteral("temp402.html")));
}

// Bulgarian chooses the program's own Bulgarian texts.
TEST_F(ActionTest, BulgarianTexts)
{
    define([] {
        TestDefinition d;
        d.query = QStringLiteral("select 1");
        d.capt = QStringLiteral("a");
        d.typ = QStringLiteral("N");
        d.sum = QStringLiteral("x");
        return d;
    }());
    auto window = open(QStringLiteral("9001"), QStringLiteral("bg"));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(messages.errors().first(), QStringLiteral("\"x\" не е цяло число"));
    EXPECT_EQ(window->ComboBox1->placeholderText(), QStringLiteral("Избери колона"));
    EXPECT_EQ(window->refreshbtn->text(), QStringLiteral("Опресни"));
    window->Browsermenu->trigger();
    EXPECT_EQ(messages.messages.last().text, QStringLiteral("Справката още не е изпълнена."));
}

} // namespace
} // namespace reportdesk::test
