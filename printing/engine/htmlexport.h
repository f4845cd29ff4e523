#pragma once
#include "printing/engine/preparedreport.h"

#include <QString>

namespace vtl::report {

/// How the HTML export writes the look of each cell.
enum class HtmlStyle {
    Inline,  ///< a style attribute on every cell
    Classes, ///< one class per distinct look, defined once in the page's <style>
};

/// The prepared report as one HTML page, each report page a sheet of its paper's size:
/// its texts are the cells of one table whose columns and rows run between the texts'
/// edges, so that each text keeps its place and its frame; its lines, rectangles and
/// pictures are drawn under the table where the printed page has them.
QString exportHtml(const PreparedReport &report, HtmlStyle style);

/// Writes exportHtml() to a file (UTF-8); throws std::runtime_error.
void writeHtml(const PreparedReport &report, const QString &path, HtmlStyle style);

} // namespace vtl::report
