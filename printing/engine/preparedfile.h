#pragma once
#include "printing/engine/preparedreport.h"

#include <QString>

namespace vtl::report {

/// The suffix of prepared report files, without the point.
inline constexpr char preparedReportSuffix[] = "vpr";

/// A prepared report as the text of its file: every page with its placed objects, their
/// final texts, fonts and pictures (XML, see docs/printing.md).
QString preparedReportText(const PreparedReport &report);

/// Reads the text of a prepared report file; throws TemplateError (line and column) when
/// the text is damaged, truncated or of another kind.
PreparedReport parsePreparedReport(const QString &text);

/// Writes a prepared report to a file, replacing it only when the whole file is written;
/// throws std::runtime_error naming the file.
void savePreparedReport(const PreparedReport &report, const QString &path);

/// Reads a prepared report file, which needs neither the template nor the database;
/// throws std::runtime_error naming the file when it cannot be read or holds no
/// prepared report.
PreparedReport loadPreparedReport(const QString &path);

} // namespace vtl::report
