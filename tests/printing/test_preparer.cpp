#include "tests/printing/enginefixture.h"

#include <gtest/gtest.h>

namespace printing::test {
namespace {

using vtl::report::PreparedItem;
using vtl::report::PreparedReport;

class Preparer : public EngineTest
{
};

const char *const pagedBands = R"(
  <band type="title" height="50"><text x="0" y="0" w="100" h="10">[frDBDataSet1.title]</text></band>
  <band type="pageheader" height="10"><text x="0" y="0" w="100" h="10">Header [PAGE#]</text></band>
  <band type="detail" height="10" dataset="frDBDataSet2">
    <text x="0" y="0" w="50" h="10">Row [LINE#]</text>
    <text x="50" y="0" w="40" h="10" align="right">[frDBDataSet2.amount]</text>
  </band>
  <band type="summary" height="30">
    <text x="0" y="0" w="90" h="10">Total [SUM(frDBDataSet2.amount):#,##0.00]</text>
    <text x="0" y="10" w="90" h="10">Count [COUNT(frDBDataSet2)]</text>
  </band>
  <band type="pagefooter" height="10">
    <text x="0" y="0" w="90" h="10">Page [PAGE#] of [TOTALPAGES]</text>
    <text x="100" y="0" w="90" h="10">Sum [SUM(frDBDataSet2.amount, page):0.00]</text>
  </band>)";

// Rows fill the room between the page header and the page footer; the page header starts
// every page (after the title on the first), the footer closes every page with its page
// total and "Page N of M", and the summary follows the last row.
TEST_F(Preparer, RowsFlowOverPagesWithHeadersFootersAndPageTotals)
{
    const PreparedReport report = prepare(reportText(QString::fromUtf8(pagedBands)), QStringLiteral("select * from t_head"),
                                          QStringLiteral("select n, amount from t_lines where n <= 100 order by n"));
    EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join(u'\n').toStdString();
    ASSERT_EQ(report.pageCount(), 5);
    const QList<int> rowsPerPage{20, 25, 25, 25, 5};
    int row = 0;
    for (int page = 0; page < report.pageCount(); ++page) {
        const QStringList t = texts(report.pages[page]);
        EXPECT_EQ(t.contains(QStringLiteral("Head of the report")), page == 0) << page;
        EXPECT_EQ(t.count(QStringLiteral("Header %1").arg(page + 1)), 1) << page;
        EXPECT_EQ(t.count(QStringLiteral("Page %1 of 5").arg(page + 1)), 1) << page;
        double pageSum = 0;
        int rows = 0;
        for (const QString &text : t) {
            if (text.startsWith(QStringLiteral("Row "))) {
                EXPECT_EQ(text, QStringLiteral("Row %1").arg(++row));
                pageSum += 1.25 * row;
                ++rows;
            }
        }
        EXPECT_EQ(rows, rowsPerPage[page]) << page;
        EXPECT_EQ(textStartingWith(report.pages[page], QStringLiteral("Sum ")),
                  QStringLiteral("Sum %1").arg(pageSum, 0, 'f', 2)) << page;
        for (const PreparedItem &item : report.pages[page].items) {
            if (item.text().startsWith(QStringLiteral("Page "))) {
                EXPECT_DOUBLE_EQ(item.rect.top(), 297 - 10 - 10);
            }
        }
    }
    EXPECT_EQ(textStartingWith(report.pages.back(), QStringLiteral("Total")), QStringLiteral("Total 6,312.50"));
    EXPECT_EQ(textStartingWith(report.pages.back(), QStringLiteral("Count")), QStringLiteral("Count 100"));
}

// A band taller than a page cannot move on: it fills a page of its own, and the next one
// starts a new page, so the preparation always ends.
TEST_F(Preparer, ABandTallerThanAPageTakesAPageOfItsOwn)
{
    const PreparedReport report = prepare(
        reportText(QStringLiteral("<band type=\"detail\" height=\"400\"><text x=\"0\" y=\"0\" w=\"20\" h=\"5\">[LINE#]</text></band>")),
        {}, QStringLiteral("select n from t_lines where n <= 3"));
    ASSERT_EQ(report.pageCount(), 3);
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(texts(report.pages[page]), QStringList{QString::number(page + 1)});
}

// With a master band every master row prints its own detail group (the datasets are not
// linked, so every detail row); a detail footer sums its group, the summary everything.
TEST_F(Preparer, AMasterBandRepeatsTheDetailGroupPerRow)
{
    const PreparedReport report = prepare(reportText(QStringLiteral(R"(
      <band type="masterheader" height="5"><text x="0" y="0" w="50" h="5">Masters</text></band>
      <band type="master" height="5" dataset="frDBDataSet1"><text x="0" y="0" w="50" h="5">Master [LINE#] [frDBDataSet1.n]</text></band>
      <band type="detail" height="5" dataset="frDBDataSet2"><text x="0" y="0" w="50" h="5">Detail [LINE#] [frDBDataSet2.amount]</text></band>
      <band type="detailfooter" height="5" dataset="frDBDataSet2"><text x="0" y="0" w="50" h="5">Group [SUM(frDBDataSet2.amount):0.00]</text></band>
      <band type="masterfooter" height="5"><text x="0" y="0" w="50" h="5">End</text></band>
      <band type="summary" height="5"><text x="0" y="0" w="90" h="5">All [SUM(frDBDataSet2.amount):0.00] [COUNT(frDBDataSet1)]</text></band>)")),
        QStringLiteral("select n from t_lines where n in (7, 8, 9) order by n"),
        QStringLiteral("select amount from t_lines where n <= 2 order by n"));
    ASSERT_EQ(report.pageCount(), 1);
    QStringList expected{QStringLiteral("Masters")};
    for (int master = 1; master <= 3; ++master)
        expected << QStringLiteral("Master %1 %2").arg(master).arg(master + 6) << QStringLiteral("Detail 1 1.25")
                 << QStringLiteral("Detail 2 2.50") << QStringLiteral("Group 3.75");
    expected << QStringLiteral("End") << QStringLiteral("All 11.25 3");
    EXPECT_EQ(texts(report.pages.front()), expected);
}

// A wrapping text grows its band; the objects that reach the band's bottom (the framed
// cell, the vertical rule) grow with it, and the next row starts below.
TEST_F(Preparer, AWrappingTextGrowsItsBandAndWhatReachesItsBottom)
{
    const PreparedReport report = prepare(reportText(QStringLiteral(R"(
      <band type="detail" height="6">
        <text x="0" y="0" w="30" h="6" wrap="1">[frDBDataSet2.name]</text>
        <text x="30" y="0" w="20" h="6" frame="1">[frDBDataSet2.amount]</text>
        <text x="50" y="0" w="20" h="3">top</text>
        <line x1="80" y1="0" x2="80" y2="6"/>
      </band>)")),
        {}, QStringLiteral("select concat(name, ', a description long enough to need several lines') as name, amount "
                           "from t_lines where n <= 2 order by n"));
    const QList<PreparedItem> &items = report.pages.front().items;
    ASSERT_EQ(items.size(), 8);
    const double grown = items[0].rect.height();
    EXPECT_GE(items[0].lines.size(), 3);
    EXPECT_GT(grown, 6);
    EXPECT_DOUBLE_EQ(items[1].rect.height(), grown);
    EXPECT_DOUBLE_EQ(items[2].rect.height(), 3);
    EXPECT_DOUBLE_EQ(items[3].line.length(), grown);
    EXPECT_DOUBLE_EQ(items[4].rect.top(), items[0].rect.top() + grown);
}

// Expressions that cannot print show as a marker and are listed once each; a field of a
// dataset whose query is closed prints empty without a warning.
TEST_F(Preparer, FailingExpressionsPrintAsMarkersAndAreListedOnce)
{
    const PreparedReport report = prepare(reportText(QStringLiteral(R"(
      <band type="title" height="5"><text x="0" y="0" w="90" h="5">[frDBDataSet1.title]|[frDBDataSet9.x]|[bad expression</text></band>
      <band type="detail" height="5"><text x="0" y="0" w="90" h="5">[frDBDataSet2.nosuch] [frDBDataSet2.n]</text></band>
      <band type="detail" height="5"><text x="0" y="0" w="90" h="5">second</text></band>)")),
        {}, QStringLiteral("select n from t_lines where n <= 3"));
    const QStringList t = texts(report.pages.front());
    EXPECT_EQ(t.front(), QStringLiteral("|[?frDBDataSet9.x]|[?bad expression]"));
    EXPECT_EQ(t.mid(1), (QStringList{QStringLiteral("[?frDBDataSet2.nosuch] 1"), QStringLiteral("[?frDBDataSet2.nosuch] 2"),
                                     QStringLiteral("[?frDBDataSet2.nosuch] 3")}));
    ASSERT_EQ(report.warnings.size(), 4) << report.warnings.join(u'\n').toStdString();
    EXPECT_TRUE(report.warnings[0].contains(QStringLiteral("second detail band")));
    EXPECT_TRUE(report.warnings[1].contains(QStringLiteral("no dataset frDBDataSet9")));
    EXPECT_TRUE(report.warnings[2].contains(QStringLiteral("[?bad expression]")));
    EXPECT_TRUE(report.warnings[3].contains(QStringLiteral("frDBDataSet2 has no field nosuch")));
}

// A template row with empty queries prints its template without data: no rows, the
// headers, footers and summary with empty fields and zero totals.
TEST_F(Preparer, EmptyQueriesPrintTheTemplateWithoutData)
{
    const PreparedReport report = prepare(reportText(QStringLiteral(R"(
      <band type="title" height="5"><text x="0" y="0" w="90" h="5">Invoice [frDBDataSet1.num]</text></band>
      <band type="detailheader" height="5"><text x="0" y="0" w="90" h="5">Lines</text></band>
      <band type="detail" height="5"><text x="0" y="0" w="90" h="5">Row [frDBDataSet2.amount]</text></band>
      <band type="detailfooter" height="5"><text x="0" y="0" w="90" h="5">Sum [SUM(frDBDataSet2.amount):0.00] of [COUNT(frDBDataSet2)]</text></band>
      <band type="pagefooter" height="5"><text x="0" y="0" w="90" h="5">Page [PAGE#] of [TOTALPAGES:00]</text></band>)")));
    EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join(u'\n').toStdString();
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_EQ(texts(report.pages.front()),
              (QStringList{QStringLiteral("Invoice "), QStringLiteral("Lines"), QStringLiteral("Sum 0.00 of 0"),
                           QStringLiteral("Page 1 of 01")}));
}

} // namespace
} // namespace printing::test
