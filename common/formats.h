#pragma once
#include <QChar>
#include <QDate>
#include <QString>

#include <optional>

namespace vtl {

/// The process-wide date and number formats.
struct FormatSettings
{
    QString dateFormat;
    QChar decimalSeparator;
    QChar thousandsSeparator; ///< null: numbers are not grouped
};

/// Sets the suite's formats: dates "yyyy-MM-dd", "." as decimal separator and, when asked,
/// "," as thousands separator; also the default QLocale that Qt's own widgets use.
/// Until a program calls it, the system's formats apply.
void setFormats(bool thousandsSeparator = true);

FormatSettings formatsettings();

/// A date in the process-wide date format.
QString formatdate(const QDate &date);

/// The value of a numeric entry: the trimmed text read with "." as decimal separator;
/// a text that is not a finite number counts as 0.
double number(const QString &text);

/// The shortest decimal text of a number, in fixed notation with "." ("12.5", "3").
QString numberText(double value);

/// Rounds to two decimals, halves to even, on the number's shortest decimal text, so that
/// 2.675 (stored as 2.67499999...) counts as the half it reads as: 2.68; 2.665 gives 2.66.
double roundto(double value);

/// A number through a display format: "0.00", "0.000", "0.0", "-0.000", "#,###,##0.00"
/// (see vtl::formatNumber) or a printf-style "%.Nf" (N decimals, no grouping).
QString formatfloat(double value, const QString &format);

/// The whole number a text holds: an optional sign and digits, blanks around them
/// allowed. Anything else (empty, "12a", "1.5") holds none.
std::optional<qint64> wholeNumber(const QString &text);
/// The whole number of a start option or setting that must be one; otherwise throws
/// std::runtime_error with the message "\"<text>\" is an invalid integer".
qint64 requireWhole(const QString &text);

} // namespace vtl
