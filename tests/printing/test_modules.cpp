#include "common/commandline.h"
#include "common/options.h"
#include "documents/sales/tmainform.h"
#include "tests/printing/printingfixture.h"
#include "tests/support/gui.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace printing::test {
namespace {

class ModulePrinting : public PrintingTest
{
};

// With printdock in the program folder a module's Print ends on paper: sales stamps the
// invoice and starts printdock with its printline, and printdock prints the invoice.
TEST_F(ModulePrinting, SalesPrintsAnInvoiceThroughPrintdock)
{
    setFlags(0, 1, 0, 0);
    ASSERT_TRUE(QFile::link(QDir(qEnvironmentVariable("VTL_PROGRAM_DIR")).filePath(QStringLiteral("printdock")),
                            QStringLiteral("printdock")));
    const vtl::db::ConnectionSettings s = database().settings();
    const QString startline = vtl::startlineHead(QStringLiteral("sales")) +
                              vtl::connectionargs(s.database, s.user, s.password, s.host, s.port) + vtl::userOption(1) +
                              vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), 1}})) + vtl::typeTail(0);
    sales::TMainForm window(QStringLiteral("en"), vtl::splitCommandLine(startline).mid(1));
    vtl::test::showWindow(window);
    const qint64 invoice = demoInvoice();
    window.nomer->setText(QString::number(invoice));
    window.ToolButton2->trigger();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    const QStringList jobs = queue().waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QString page = jobPages(jobs.front()).join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("INVOICE"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("No. %1").arg(invoice, 10, 10, QLatin1Char('0'))));
}

} // namespace
} // namespace printing::test
