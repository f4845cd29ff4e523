#pragma once
#include "printing/engine/reporttemplate.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <stdexcept>

namespace vtl::report {

/// A template text that does not parse: what() names the line and column and says what
/// is wrong, for the user to read.
class TemplateError : public std::runtime_error
{
public:
    TemplateError(qint64 line, qint64 column, const QString &problem);
    qint64 line() const { return m_line; }
    qint64 column() const { return m_column; }
    QString problem() const { return m_problem; }

private:
    qint64 m_line;
    qint64 m_column;
    QString m_problem;
};

/// Reads a template text (XML, see docs/printing.md). Elements and attributes the engine
/// does not know are kept for saveTemplate(). Throws TemplateError; never crashes on
/// damaged or truncated text.
ReportTemplate parseTemplate(const QString &text);

/// The template as text: known attributes that differ from their defaults, then the
/// kept unknown ones; unknown elements after the known children of their parent.
QString saveTemplate(const ReportTemplate &reportTemplate);

/// Reads a template file (UTF-8). Throws std::runtime_error when the file cannot be read
/// and TemplateError when its text does not parse.
ReportTemplate loadTemplateFile(const QString &path);

/// Writes a template text to a file, replacing it whole (owner-only) and refusing a path
/// that is a symbolic link; throws std::runtime_error.
void writeTemplateText(const QString &path, const QString &text);

/// Reads a template file as it stands; throws std::runtime_error.
QString readTemplateText(const QString &path);

/// A picture as a template stores it: PNG bytes (empty for a null picture).
QByteArray pngBytes(const QImage &picture);

/// A frame as a template writes it: "1" for all four sides, else the letters of ltrb.
QString frameText(const Frame &frame);

} // namespace vtl::report
