#pragma once

class QTextDocument;
class QWidget;

namespace reportdesk {

/// The one place that prints the report page: the print dialog, then every sheet of the
/// page on the chosen printer. Tests install a recorder that notes what would be printed.
class PagePrinter
{
public:
    virtual ~PagePrinter() = default;
    /// Asks for the printer and prints the whole document; false when the user cancelled.
    virtual bool print(const QTextDocument &page, QWidget *parent) = 0;

    /// Makes `printer` the current one (nullptr: the real printer again); returns the previous.
    static PagePrinter *install(PagePrinter *printer);
    static PagePrinter &current();
};

/// Prints the page through the current printer.
bool printPage(const QTextDocument &page, QWidget *parent);

} // namespace reportdesk
