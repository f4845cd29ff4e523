#include "printing/engine/htmlexport.h"
#include "printing/engine/painter.h"
#include "printing/engine/printjob.h"
#include "tests/printing/enginefixture.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace printing::test {
namespace {

using vtl::report::PreparedReport;

class Output : public EngineTest
{
protected:
    static PreparedReport threePages()
    {
        return prepare(reportText(QStringLiteral(R"(
          <band type="pageheader" height="10"><text x="0" y="0" w="100" h="10" bold="1">Price list &lt;&amp;&gt; page [PAGE#]</text></band>
          <band type="detail" height="10">
            <text x="0" y="0" w="60" h="10" frame="1">[frDBDataSet2.name]</text>
            <text x="60" y="0" w="30" h="10" frame="1" align="right" bg="#dde4ec">[frDBDataSet2.amount:0.00]</text>
          </band>)")),
                       {}, QStringLiteral("select name, amount from t_lines where n <= 70 order by n"));
    }

    QTemporaryDir folder;
};

// The PDF holds every page with its texts, in order.
TEST_F(Output, APdfFileHoldsEveryPageWithItsText)
{
    const PreparedReport report = threePages();
    ASSERT_EQ(report.pageCount(), 3);
    const QString path = folder.filePath(QStringLiteral("list.pdf"));
    vtl::report::writePdf(report, path);
    const QStringList pages = pdfText(path).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (int page = 0; page < 3; ++page)
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Price list <&> page %1").arg(page + 1))) << pages[page].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Item 1 ")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Item 70")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("87.50")));
}

// A file that cannot be written is reported with the file's name; nothing is half written.
TEST_F(Output, AnUnwritablePdfOrHtmlFileIsReported)
{
    const PreparedReport report = threePages();
    const QString path = folder.filePath(QStringLiteral("no/such/folder/list.pdf"));
    for (auto write : {std::function<void()>([&] { vtl::report::writePdf(report, path); }),
                       std::function<void()>([&] { vtl::report::writeHtml(report, path, vtl::report::HtmlStyle::Inline); })}) {
        try {
            write();
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(path)) << error.what();
        }
    }
}

// Printing a page range with copies on a printer that does not make copies itself (a PDF
// printer) sends each copy complete: pages 2 and 3, then 2 and 3 again.
TEST_F(Output, APageRangeIsPrintedCopyAfterCopy)
{
    const PreparedReport report = threePages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = folder.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(path);
    vtl::report::printReport(report, printer, {2, 3, 2});
    const QStringList pages = pdfText(path).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("page %1").arg(2 + i % 2))) << i;
    EXPECT_THROW(vtl::report::printReport(report, printer, {4, 4, 1}), std::runtime_error);
}

// Without a printer nothing is printed and the user is told why.
TEST_F(Output, WithoutAPrinterNothingIsPrinted)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(QString());
    try {
        vtl::report::printReport(threePages(), printer, {1, 3, 1});
        FAIL() << "printed";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "No printer is installed, so nothing was printed.");
    }
}

// The HTML export writes one table per page; the look of the cells goes inline for
// printdock, or into classes defined once.
TEST_F(Output, HtmlWritesTheLookInlineOrAsClasses)
{
    const PreparedReport report = threePages();
    const QString inlined = vtl::report::exportHtml(report, vtl::report::HtmlStyle::Inline);
    const QString classes = vtl::report::exportHtml(report, vtl::report::HtmlStyle::Classes);
    for (const QString &html : {inlined, classes}) {
        EXPECT_EQ(html.count(QStringLiteral("<table class=\"page\"")), 3);
        EXPECT_TRUE(html.contains(QStringLiteral("Price list &lt;&amp;&gt; page 1")));
        EXPECT_TRUE(html.contains(QStringLiteral(">87.50</div></td>")));
    }
    EXPECT_TRUE(inlined.contains(QStringLiteral("<td colspan=\"1\" style=\"font-family:")));
    EXPECT_FALSE(inlined.contains(QStringLiteral("td.s1{")));
    EXPECT_FALSE(classes.contains(QStringLiteral("<td colspan=\"1\" style=")));
    // The header, the name cells and the amount cells: three looks, each defined once.
    EXPECT_EQ(classes.count(QRegularExpression(QStringLiteral("td\\.s\\d+\\{"))), 3);
    EXPECT_EQ(classes.count(QStringLiteral("td.s1{")), 1);
    EXPECT_TRUE(classes.contains(QStringLiteral("background:#dde4ec")));
}

// The HTML page keeps every text at its place: the table's columns and rows add up to the
// paper, a text as tall as two others beside it spans both rows, a text overlapping another
// is placed over the table at its own place, and the drawings lie under the table.
TEST_F(Output, HtmlKeepsEveryTextAtItsPlaceAndDrawsUnderThem)
{
    const QString logo = QString::fromLatin1(pngPicture(QSize(4, 2), Qt::blue).toBase64());
    const PreparedReport report = prepare(reportText(QStringLiteral(R"(
      <band type="title" height="40">
        <rect x="0" y="0" w="100" h="30" width="0.3" bg="#eeeeee"/>
        <line x1="0" y1="35" x2="190" y2="35" width="0.5" color="#1f3a5a"/>
        <image x="150" y="0" w="20" h="10">%1</image>
        <text x="0" y="0" w="20" h="20" frame="1">Tall</text>
        <text x="20" y="0" w="50" h="10" frame="b">Upper</text>
        <text x="20" y="10" w="50" h="10" frame="b" valign="bottom">Lower</text>
        <text x="20" y="5" w="30" h="10">Over</text>
      </band>)").arg(logo)));
    const QString html = vtl::report::exportHtml(report, vtl::report::HtmlStyle::Inline);
    auto total = [&](const QString &pattern) {
        double sum = 0;
        for (const QRegularExpressionMatch &m : QRegularExpression(pattern).globalMatch(html))
            sum += m.captured(1).toDouble();
        return sum;
    };
    EXPECT_NEAR(total(QStringLiteral("<col style=\"width:([0-9.]+)mm\">")), 210, 0.01);
    EXPECT_NEAR(total(QStringLiteral("<tr style=\"height:([0-9.]+)mm\">")), 297, 0.01);
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<td colspan=\"1\" rowspan=\"2\" style=\"[^\"]*border-top[^>]*><div>Tall</div>"))))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("style=\"justify-content:flex-end\">Lower</div>")));
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<div class=\"free\" style=\"left:30.0mm;top:15.0mm;width:30.0mm;height:10.0mm;[^\"]*\"><div>Over</div>"))))
        << html.toStdString();
    const qsizetype drawing = html.indexOf(QStringLiteral("<svg "));
    ASSERT_GE(drawing, 0);
    EXPECT_LT(drawing, html.indexOf(QStringLiteral("<table class=\"page\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("<rect x=\"10.00\" y=\"10.00\" width=\"100.00\" height=\"30.00\" fill=\"#eeeeee\" stroke=\"#000000\" stroke-width=\"0.30\"/>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<line x1=\"10.00\" y1=\"45.00\" x2=\"200.00\" y2=\"45.00\" stroke=\"#1f3a5a\" stroke-width=\"0.50\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("<image x=\"160.00\" y=\"10.00\" width=\"20.00\" height=\"10.00\" preserveAspectRatio=\"xMidYMid meet\" href=\"data:image/png;base64,")));
}

// A page as an image: the paper at the resolution asked for, a cell's background and a
// picture of the template where it puts them, and a text wider than its box kept inside.
TEST_F(Output, APageRendersAsAnImageWithTextsKeptInTheirBoxes)
{
    const QByteArray png = pngPicture(QSize(4, 2), Qt::blue);
    const PreparedReport report = prepare(reportText(QStringLiteral(R"(
      <band type="title" height="20">
        <rect x="0" y="0" w="20" h="10" width="0" bg="#ff0000"/>
        <text x="40" y="0" w="12" h="8" size="20" bold="1">WWWWWWWWWWWWWWWW</text>
        <image x="100" y="0" w="20" h="20">%1</image>
      </band>)").arg(QString::fromLatin1(png.toBase64()))));
    EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join(u'\n').toStdString();
    const QImage image = vtl::report::renderPage(report, 0, 254); // 10 pixels per millimetre
    EXPECT_EQ(image.size(), QSize(2100, 2970));
    EXPECT_EQ(image.pixelColor(150, 150), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
    // The picture keeps its shape: 20 by 10 mm in the middle of its 20 by 20 mm box.
    EXPECT_EQ(image.pixelColor(1200, 200), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(1200, 130), QColor(Qt::white));
    bool inside = false;
    for (int x = 510; x < 610; ++x)
        inside = inside || image.pixelColor(x, 140).lightness() < 128;
    EXPECT_TRUE(inside) << "no text in the box";
    for (int x = 625; x < 1000; ++x)
        ASSERT_EQ(image.pixelColor(x, 140), QColor(Qt::white)) << "text outside its box at x " << x;
}

} // namespace
} // namespace printing::test
