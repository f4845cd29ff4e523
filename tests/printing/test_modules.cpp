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
// sales receipt and starts printdock with its printline, and printdock prints it. (A sales
// receipt, report 4: the process tests of printdock print report 0, whose working file
// "0.lrf" in the program folder the two would share.)
TEST_F(ModulePrinting, SalesPrintsASalesReceiptThroughPrintdock)
{
    setFlags(4, 1, 0, 0);
    ASSERT_TRUE(QFile::link(QDir(qEnvironmentVariable("VTL_PROGRAM_DIR")).filePath(QStringLiteral("printdock")),
                            QStringLiteral("printdock")));
    const vtl::db::ConnectionSettings s = database().settings();
    const QString startline = vtl::startlineHead(QStringLiteral("sales")) +
                              vtl::connectionargs(s.database, s.user, s.password, s.host, s.port) + vtl::userOption(1) +
                              vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), 1}})) + vtl::typeTail(4);
    sales::TMainForm window(QStringLiteral("en"), vtl::splitCommandLine(startline).mid(1));
    vtl::test::showWindow(window);
    const qint64 receipt = db().selectValue(QStringLiteral("select max(num) from vtl_sales_mast where typ=4")).toLongLong();
    window.nomer->setText(QString::number(receipt));
    window.ToolButton2->trigger();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    const QStringList jobs = queue().waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QString page = jobPages(jobs.front()).join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("SALES RECEIPT"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("No. %1").arg(receipt, 10, 10, QLatin1Char('0'))));
    EXPECT_EQ(db().selectValue(QStringLiteral("select tim <> '00:00:00' from vtl_sales_mast where typ=4 and num=:NUM"),
                               {{QStringLiteral("NUM"), receipt}})
                  .toInt(),
              1)
        << "stamped as printed";
}

} // namespace
} // namespace printing::test
