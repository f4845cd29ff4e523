// A 500-line invoice prepared from its seed template and written to PDF, against
// QTextDocument printing an HTML table of the same rows to PDF, side by side in one run;
// and crafted prepared reports, each text with edges of its own, read and exported to HTML.
#include "bench/support/benchmark.h"
#include "common/db/query.h"
#include "common/db/script.h"
#include "printing/engine/htmlexport.h"
#include "printing/engine/painter.h"
#include "printing/engine/preparedfile.h"
#include "printing/engine/preparer.h"
#include "printing/engine/templatefile.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <vector>

using vtl::db::Query;

namespace {

using vtl::bench::print;
using vtl::bench::best;

constexpr int lineCount = 500;
constexpr int rounds = 5;

qint64 createInvoice(vtl::db::Connection &c)
{
    c.exec(QStringLiteral("set @user:=1, @result:=vtl_sales_next_num(0)"));
    for (int line = 1; line <= lineCount; ++line)
        c.exec(QStringLiteral("call vtl_sales(:ITEM, :QTY, 1.10, 0, 20, 0, 1, @result, @result)"),
               {{QStringLiteral("ITEM"), line % 2 ? 14 : 15}, {QStringLiteral("QTY"), line}});
    return c.selectValue(QStringLiteral("select @result")).toLongLong();
}

// The same rows as an HTML table with the invoice's columns and a header row.
QString htmlTable(const Query &lines)
{
    QString html = QStringLiteral("<html><body><h1>INVOICE</h1><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">"
                                  "<thead><tr><th>No.</th><th>Item</th><th>Unit</th><th>Quantity</th><th>Unit price</th>"
                                  "<th>Disc. %</th><th>VAT %</th><th>Amount</th></tr></thead><tbody>");
    const int columns[] = {lines.fieldIndex(QStringLiteral("name")), lines.fieldIndex(QStringLiteral("measure")),
                           lines.fieldIndex(QStringLiteral("quantity")), lines.fieldIndex(QStringLiteral("price")),
                           lines.fieldIndex(QStringLiteral("disc_per")), lines.fieldIndex(QStringLiteral("vat_per")),
                           lines.fieldIndex(QStringLiteral("amount"))};
    for (int row = 0; row < lines.recordCount(); ++row) {
        html += QStringLiteral("<tr><td align=\"right\">%1</td>").arg(row + 1);
        for (int column : columns)
            html += QStringLiteral("<td>%1</td>").arg(lines.value(row, column).toString().toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</tbody></table></body></html>");
}

// A prepared report of one page of `texts` small texts on a square paper of `paper` mm,
// no two sharing an edge: about 50 bytes a text.
QString craftedReport(int texts, int paper)
{
    QString items;
    for (int i = 0; i < texts; ++i)
        items += QStringLiteral("<text x=\"%1\" y=\"%2\" w=\"0.3\" h=\"0.3\">t%3</text>")
                     .arg(i * 0.97, 0, 'f', 2)
                     .arg(i * 0.99, 0, 'f', 2)
                     .arg(i);
    return QStringLiteral("<preparedreport version=\"1\" width=\"%1\" height=\"%1\"><page>%2</page></preparedreport>")
        .arg(paper)
        .arg(items);
}

// Milliseconds to read a crafted report and export it in both looks, or to refuse it.
double readAndExport(const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    try {
        const vtl::report::PreparedReport report = vtl::report::parsePreparedReport(text);
        vtl::report::exportHtml(report, vtl::report::HtmlStyle::Inline);
        vtl::report::exportHtml(report, vtl::report::HtmlStyle::Classes);
    } catch (const vtl::report::TemplateError &) {
    }
    return timer.nsecsElapsed() / 1e6;
}

void craftedReports()
{
    // The file of the report that took 40 s and 2.3 GB: 12,000 texts on 99,999 mm, 600 KB.
    const QString reported = craftedReport(12000, 99999);
    // The largest page read, on the largest paper.
    const QString largest = craftedReport(10000, 10000);
    std::vector<double> refused, exported;
    for (int round = 0; round < rounds; ++round) {
        refused.push_back(readAndExport(reported));
        exported.push_back(readAndExport(largest));
    }
    print("printing_crafted_600kb_report", best(refused), "ms");
    print("printing_crafted_10000_texts_html_both_looks", best(exported), "ms");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        craftedReports();
        vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Demo);
        vtl::db::Connection &c = database.connection();
        const qint64 invoice = createInvoice(c);
        c.exec(QStringLiteral("set @num:=:NUM, @typ:=0"), {{QStringLiteral("NUM"), invoice}});

        Query row(&c), master(&c), lines(&c);
        row.setSql(QStringLiteral("select report, sql1, sql2 from vtl_reports where id = 0 and lang = 'en'"));
        row.open();
        master.setSql(row.field(QStringLiteral("sql1")).toString());
        master.open();
        lines.setSql(row.field(QStringLiteral("sql2")).toString());
        lines.open();
        if (lines.recordCount() != lineCount)
            throw std::runtime_error("the invoice does not have its lines");
        const QString templateText = row.field(QStringLiteral("report")).toString();
        vtl::report::DataSets dataSets;
        dataSets.add(vtl::report::masterDataSetName, &master);
        dataSets.add(vtl::report::detailDataSetName, &lines);

        QTemporaryDir folder;
        std::vector<double> engine, anchor, prepareOnly;
        int pages = 0;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            const vtl::report::PreparedReport prepared =
                vtl::report::prepareReport(vtl::report::parseTemplate(templateText), dataSets);
            prepareOnly.push_back(timer.nsecsElapsed() / 1e6);
            vtl::report::writePdf(prepared, folder.filePath(QStringLiteral("engine.pdf")));
            engine.push_back(timer.nsecsElapsed() / 1e6);
            pages = prepared.pageCount();

            timer.start();
            QTextDocument document;
            document.setHtml(htmlTable(lines));
            QPdfWriter writer(folder.filePath(QStringLiteral("anchor.pdf")));
            writer.setPageSize(QPageSize(QPageSize::A4));
            document.print(&writer);
            anchor.push_back(timer.nsecsElapsed() / 1e6);
        }
        print("printing_invoice_500_lines_prepare", best(prepareOnly), "ms");
        print("printing_invoice_500_lines_pdf", best(engine), "ms");
        print("printing_textdocument_500_rows_pdf", best(anchor), "ms");
        print("printing_invoice_pages", pages, "pages");
        print("printing_invoice_pdf_vs_textdocument", best(engine) / best(anchor), "x");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench printing: %s\n", error.what());
        return 1;
    }
    return 0;
}
