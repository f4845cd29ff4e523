#pragma once
#include "printing/engine/preparedreport.h"

#include <QString>

namespace vtl::report {

/// How the HTML export writes the look of each cell.
enum class HtmlStyle {
    Inline,  ///< a style attribute on every cell
    Classes, ///< one class per distinct look, defined once in the page's <style>
};

/// The prepared report as one HTML page: per report page one table whose columns are
/// the distinct left and right edges of its texts and whose rows are the texts that
/// start at one height; lines, rectangles and pictures are left out.
QString exportHtml(const PreparedReport &report, HtmlStyle style);

/// Writes exportHtml() to a file (UTF-8); throws std::runtime_error.
void writeHtml(const PreparedReport &report, const QString &path, HtmlStyle style);

} // namespace vtl::report
