#include "reports/reportdesk/pageprinter.h"

#include "common/seams/dialogrunner.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <stdexcept>
#include <utility>

namespace reportdesk {
namespace {

class DialogPrinter final : public PagePrinter
{
public:
    bool print(const QTextDocument &page, QWidget *parent) override
    {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, 100);
        printer.setFromTo(1, 1);
        dialog.setOptions(QAbstractPrintDialog::PrintSelection | QAbstractPrintDialog::PrintPageRange |
                          QAbstractPrintDialog::PrintShowPageSize);
        if (vtl::execDialog(dialog) != QDialog::Accepted)
            return false;
        // Without a printer (and no file chosen) the toolkit prints nothing and says nothing.
        if (printer.outputFileName().isEmpty() && printer.printerName().isEmpty())
            throw std::runtime_error("No printer is installed, so nothing was printed.");
        // The range offered in the dialog does not limit the print: every sheet is printed.
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
        page.print(&printer);
        return true;
    }
};

DialogPrinter dialogPrinter;
PagePrinter *installedPrinter = nullptr;

} // namespace

PagePrinter *PagePrinter::install(PagePrinter *printer)
{
    return std::exchange(installedPrinter, printer);
}

PagePrinter &PagePrinter::current()
{
    return installedPrinter ? *installedPrinter : dialogPrinter;
}

bool printPage(const QTextDocument &page, QWidget *parent)
{
    return PagePrinter::current().print(page, parent);
}

} // namespace reportdesk
