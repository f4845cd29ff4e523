#include "common/db/query.h"
#include "printing/engine/expression.h"
#include "tests/printing/printingfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace printing::test {
namespace {

/// printdock as the program the modules start: a process in the test's folder.
class PrintdockProcess : public PrintingTest
{
protected:
    /// Runs printdock to its end (it must end by itself) and returns its exit code.
    int run(const QStringList &arguments)
    {
        QProcess printdock;
        printdock.setWorkingDirectory(folder.path());
        printdock.setProcessChannelMode(QProcess::ForwardedChannels);
        printdock.start(QDir(qEnvironmentVariable("VTL_PROGRAM_DIR")).filePath(QStringLiteral("printdock")), arguments);
        EXPECT_TRUE(printdock.waitForStarted(10000));
        if (!printdock.waitForFinished(60000)) {
            printdock.kill();
            printdock.waitForFinished(5000);
            ADD_FAILURE() << "printdock did not end by itself";
        }
        return printdock.exitCode();
    }

    static QString money(const QString &sql, qint64 invoice)
    {
        return vtl::report::formatValue(db().selectValue(sql, {{QStringLiteral("NUM"), invoice}}), QStringLiteral("#,##0.00"));
    }
};

// A demo invoice printed through its printline: the page holds the company, the customer
// with its registration and VAT numbers, every line, the totals and "Page 1 of 1"; the
// process leaves no window and no working file behind.
TEST_F(PrintdockProcess, AnInvoicePrintsThroughItsPrintline)
{
    setFlags(0, 1, 0, 0);
    const qint64 invoice = demoInvoice();
    EXPECT_EQ(run(printline(0, {{QStringLiteral("num"), invoice}, {QStringLiteral("typ"), 0}})), 0);
    const QStringList jobs = queue().waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QStringList pages = jobPages(jobs.front());
    ASSERT_EQ(pages.size(), 1);
    const QString &page = pages.front();

    QStringList expected{QStringLiteral("INVOICE"), QStringLiteral("No. %1").arg(invoice, 10, 10, QLatin1Char('0')),
                         QStringLiteral("Rila Trade Ltd."), QStringLiteral("204518839"), QStringLiteral("BG204518839"),
                         QStringLiteral("Page 1 of 1")};
    vtl::db::Query customer(&db());
    customer.setSql(QStringLiteral("select cp.name, cp.reg_n, cp.vat_n from vtl_sales_mast m join vtl_cp cp on cp.id = m.id_cp "
                                   "where m.num = :NUM and m.typ = 0"));
    customer.setParam(QStringLiteral("NUM"), invoice);
    customer.open();
    for (int column = 0; column < 3; ++column)
        expected << customer.value(0, column).toString();
    vtl::db::Query lines(&db());
    lines.setSql(QStringLiteral("select i.name from vtl_sales_det d join vtl_items i on i.id = d.id "
                                "where d.num = :NUM and d.typ = 0"));
    lines.setParam(QStringLiteral("NUM"), invoice);
    lines.open();
    ASSERT_GE(lines.recordCount(), 3);
    for (int row = 0; row < lines.recordCount(); ++row)
        expected << lines.value(row, 0).toString();
    const QString net = money(QStringLiteral("select sum(round(quantity * (price - disc), 2)) from vtl_sales_det "
                                             "where num = :NUM and typ = 0"), invoice);
    const QString total = money(QStringLiteral("select total from vtl_sales_mast where num = :NUM and typ = 0"), invoice);
    expected << QStringLiteral("Tax base") << net << QStringLiteral("Total") << total;
    for (const QString &text : expected)
        EXPECT_TRUE(page.contains(text)) << text.toStdString() << " is not printed:\n" << page.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(qEnvironmentVariable("VTL_PROGRAM_DIR")).filePath(QStringLiteral("0.lrf"))));
}

// Two printdock processes of one report printing two invoices at the same time: each job
// is the page of its own invoice, and neither run leaves a working file.
TEST_F(PrintdockProcess, TwoRunsOfOneReportAtOncePrintTheirOwnDocuments)
{
    setFlags(0, 1, 0, 0);
    const qint64 invoices[] = {createInvoice(1), createInvoice(2)};
    QProcess runs[2];
    for (int i = 0; i < 2; ++i) {
        runs[i].setWorkingDirectory(folder.path());
        runs[i].start(QDir(qEnvironmentVariable("VTL_PROGRAM_DIR")).filePath(QStringLiteral("printdock")),
                      printline(0, {{QStringLiteral("num"), invoices[i]}, {QStringLiteral("typ"), 0}}));
    }
    for (QProcess &run : runs) {
        ASSERT_TRUE(run.waitForFinished(60000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    }
    const QStringList jobs = queue().waitForJobs(2);
    ASSERT_EQ(jobs.size(), 2);
    QSet<qint64> numbers;
    for (const QString &job : jobs) {
        const QStringList pages = jobPages(job);
        ASSERT_EQ(pages.size(), 1);
        for (qint64 invoice : invoices)
            if (pages.front().contains(QStringLiteral("No. %1").arg(invoice, 10, 10, QLatin1Char('0'))))
                numbers.insert(invoice);
    }
    EXPECT_EQ(numbers, (QSet<qint64>{invoices[0], invoices[1]}));
    const QStringList left = QDir(qEnvironmentVariable("VTL_PROGRAM_DIR")).entryList({QStringLiteral("0*.lrf")}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

// An invoice of three pages repeats the column captions at the top of every page and
// closes every page with its page total; the page totals add up to the tax base.
TEST_F(PrintdockProcess, AThreePageInvoiceRepeatsItsPageHeaderAndCarriesPageTotals)
{
    setFlags(0, 1, 0, 0);
    const qint64 invoice = createInvoice(90);
    EXPECT_EQ(run(printline(0, {{QStringLiteral("num"), invoice}, {QStringLiteral("typ"), 0}})), 0);
    const QStringList jobs = queue().waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QStringList pages = jobPages(jobs.front());
    ASSERT_EQ(pages.size(), 3);
    static const QRegularExpression pageTotal(QStringLiteral("Page total: ([0-9,]+\\.[0-9]{2})"));
    double sum = 0;
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(pages[page].count(QStringLiteral("Unit price")), 1) << page;
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Page %1 of 3").arg(page + 1))) << page;
        EXPECT_EQ(pages[page].contains(QStringLiteral("Tax base")), page == 2) << page;
        const QRegularExpressionMatch m = pageTotal.match(pages[page]);
        ASSERT_TRUE(m.hasMatch()) << pages[page].toStdString();
        EXPECT_GT(m.captured(1).remove(u',').toDouble(), 0);
        sum += m.captured(1).remove(u',').toDouble();
    }
    const QString net = money(QStringLiteral("select sum(round(quantity * (price - disc), 2)) from vtl_sales_det "
                                             "where num = :NUM and typ = 0"), invoice);
    EXPECT_EQ(vtl::report::formatValue(sum, QStringLiteral("#,##0.00")), net);
    EXPECT_TRUE(pages[2].contains(net));
    static const QRegularExpression lastLine(QStringLiteral("(^|\\n)\\s*90\\s+\\S"));
    EXPECT_TRUE(lastLine.match(pages[2]).hasMatch()) << pages[2].toStdString();
}

} // namespace
} // namespace printing::test
