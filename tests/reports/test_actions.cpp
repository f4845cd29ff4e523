#include "tests/reports/printers.h"
#include "tests/reports/reportdeskfixture.h"

#include "reports/reportdesk/runtimetexts.h"
#include "tests/support/gui.h"

#include <QDialog>
#include <QFile>
#include <QStackedWidget>
#include <QTest>

namespace reportdesk::test {
namespace {

using ActionTest = ReportdeskTest;

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Browser opens the page itself; each office program gets a copy with its extension
// holding the page's text, overwriting an older copy.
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
    QStringList opened;
    for (const QUrl &url : desktop.opened)
        opened << url.fileName();
    EXPECT_EQ(opened, (QStringList{"temp401.html", "temp401.odt", "temp401.ods", "temp401.doc", "temp401.xls"}));
    for (const char *copy : {"temp401.odt", "temp401.ods", "temp401.doc", "temp401.xls"})
        EXPECT_EQ(fileBytes(QString::fromLatin1(copy)), page) << copy;
    EXPECT_TRUE(messages.messages.isEmpty());

    // A desktop that opens nothing is said so.
    desktop.accepts = false;
    window->Browsermenu->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.first().text, QStringLiteral("No program opens temp401.html."));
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
    EXPECT_TRUE(messages.errors().first().startsWith(folder.filePath(QStringLiteral("no/such/folder/report.html"))))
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
    ASSERT_TRUE(QFile::exists(QStringLiteral("temp401.doc")));
    vtl::test::showWindow(*window);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    for (const char *gone : {"temp401.html", "temp401.doc", "temp401.xls"})
        EXPECT_FALSE(QFile::exists(QString::fromLatin1(gone))) << gone;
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
