/*
 * Prints a prepared report and drives the print dialog for it. printWithDialog sets the dialog up
 * from the page count, runs it through the dialog seam, reads the accepted choices back from the
 * shared QPrinter with chosenRange, and hands them to printReport. printReport turns the range
 * into an explicit page list, repeating it when the printer cannot make copies itself, and passes
 * it to paintPages.
 */
#include "printing/engine/printjob.h"

#include "common/seams/dialogrunner.h"
#include "printing/engine/painter.h"

#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace vtl::report {

void printReport(const PreparedReport &report, QPrinter &printer, const PrintRange &range)
{
    // Only PDF output with a file name counts as printing to a file; any other output needs a
    // named printer.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (!toFile && printer.printerName().isEmpty())
        throw std::runtime_error("No printer is installed, so nothing was printed.");
    const int copies = std::max(range.copies, 1);
    QList<int> pages;
    // The range is inclusive; when from is above to, the list stays empty and nothing is painted.
    for (int page = range.from; page <= range.to; ++page)
        pages.append(page);
    // The pages to print are chosen here; a range left on the printer would make the
    // print system pick from them once more.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFullPage(true);
    printer.setCollateCopies(true);
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
    } else {
        printer.setCopyCount(1);
        // Copies are collated by hand: pages 2 to 3 with 3 copies become 2, 3, 2, 3, 2, 3.
        const QList<int> once = pages;
        for (int copy = 1; copy < copies; ++copy)
            pages += once;
    }
    printer.setDocName(report.name);
    paintPages(report, printer, pages);
}

void setUpPrintDialog(QPrintDialog &dialog, int pageCount)
{
    QPrinter &printer = *dialog.printer();
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    // The bounds stay at least 1 so that an empty report still gives the dialog a valid range.
    dialog.setMinMax(1, std::max(pageCount, 1));
    dialog.setFromTo(1, std::max(pageCount, 1));
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
}

PrintRange chosenRange(const QPrinter &printer, int pageCount)
{
    // The whole report is the default; only a page range with a start above 0 narrows it.
    PrintRange range{1, pageCount, std::max(printer.copyCount(), 1)};
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        range.from = std::max(printer.fromPage(), 1);
        // A missing end means the last page, and any end is capped by the page count: from 2 to 9
        // of 5 pages gives 2 to 5.
        range.to = std::min(printer.toPage() > 0 ? printer.toPage() : pageCount, pageCount);
    }
    return range;
}

bool printWithDialog(const PreparedReport &report, QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    setUpPrintDialog(dialog, report.pageCount());
    if (vtl::execDialog(dialog) != QDialog::Accepted)
        return false;
    printReport(report, printer, chosenRange(printer, report.pageCount()));
    return true;
}

} // namespace vtl::report
