// A 500-line invoice prepared from its seed template and written to PDF, against
// QTextDocument printing an HTML table of the same rows to PDF, side by side in one run.
#include "bench/support/benchmark.h"
#include "common/db/query.h"
#include "common/db/script.h"
#include "printing/engine/painter.h"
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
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
