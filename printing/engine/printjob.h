#pragma once
#include "printing/engine/preparedreport.h"

class QPrintDialog;
class QPrinter;

namespace vtl::report {

/// Pages and copies of one print.
struct PrintRange
{
    int from = 1;
    int to = 1;
    int copies = 1;
};

/// Prints pages `from` to `to` of a prepared report `copies` times on the printer, each
/// copy complete before the next (collated). Throws std::runtime_error with a message for
/// the user when there is no printer or the printer does not take the pages.
void printReport(const PreparedReport &report, QPrinter &printer, const PrintRange &range);

/// Sets up a print dialog for a report of `pageCount` pages: page selection on, copies 1,
/// collated, from page 1 to the last.
void setUpPrintDialog(QPrintDialog &dialog, int pageCount);

/// The pages and copies a print dialog was accepted with.
PrintRange chosenRange(const QPrinter &printer, int pageCount);

/// Shows the print dialog for a prepared report through the dialog seam and prints what
/// the user chose; false when the user cancelled. Throws like printReport().
bool printWithDialog(const PreparedReport &report, QPrinter &printer, QWidget *parent);

} // namespace vtl::report
