/*
 * Keeps one process-wide FormatSettings and converts numbers and dates to and from text. The
 * settings come from the system locale on first use, and setFormats replaces them. Numbers travel
 * as their shortest fixed decimal text: number reads it, numberText writes it, roundto rounds on
 * its digits, and formatfloat hands it to formatNumber. wholeNumber and requireWhole accept only
 * an optional sign followed by digits.
 */
#include "common/formats.h"

#include "common/numberformat.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace vtl {

namespace {

FormatSettings systemSettings()
{
    const QLocale system = QLocale::system();
    // The system's group separator may be empty, so a null QChar then stands for "no grouping"
    // instead of calling front() on an empty string.
    return {system.dateFormat(QLocale::ShortFormat), system.decimalPoint().front(),
            system.groupSeparator().isEmpty() ? QChar() : system.groupSeparator().front()};
}

FormatSettings &current()
{
    // A function-local static, built from the system locale on the first call; setFormats
    // overwrites it through this same reference.
    static FormatSettings settings = systemSettings();
    return settings;
}

} // namespace

void setFormats(bool thousandsSeparator)
{
    current() = {QStringLiteral("yyyy-MM-dd"), '.', thousandsSeparator ? QChar(',') : QChar()};
    QLocale locale = QLocale::c();
    // Qt's own widgets get the C locale's "." and, unless grouping is wanted, no group separator,
    // so they match the settings above.
    locale.setNumberOptions(thousandsSeparator ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}

FormatSettings formatsettings()
{
    return current();
}

QString formatdate(const QDate &date)
{
    return date.toString(current().dateFormat);
}

double number(const QString &text)
{
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    // A text that Qt reads as infinity or NaN also gives 0, like any other text that is not a
    // number.
    return isNumber && std::isfinite(value) ? value : 0;
}

QString numberText(double value)
{
    // Fixed notation with the shortest precision gives the fewest digits that read back as the
    // same double: 0.1 gives "0.1", not its full binary expansion.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

double roundto(double value)
{
    if (!std::isfinite(value))
        return value;
    QString text = numberText(value);
    const qsizetype point = text.indexOf('.');
    // With two decimals or fewer the value is already exact to the cent and comes back unchanged.
    if (point < 0 || text.size() - point - 1 <= 2)
        return value;
    const QChar first = text[point + 3];
    const bool more = text.size() > point + 4; // the shortest text has no trailing zeros
    // The digits up to the second decimal, without the point: "-2.675" gives "-267", and the sign
    // is removed next.
    QString kept = text.left(point + 3).remove(point, 1);
    const bool negative = kept.startsWith('-');
    if (negative)
        kept.remove(0, 1);
    const bool odd = (kept.back().unicode() - '0') % 2 == 1;
    // Trace for 2.675: the text is "2.675", kept is "267" and first is '5'. There are no further
    // digits and 7 is odd, so it rounds up to "268", which is 2.68. For 2.665 the kept "266" is
    // even, so it stays 2.66.
    if (first > '5' || (first == '5' && (more || odd))) {
        qsizetype i = kept.size() - 1;
        // The carry runs left over nines: 9.995 gives "999", which becomes "000" and then "1000",
        // read as 10.00.
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i < 0)
            kept.prepend('1');
        else
            kept[i] = QChar(kept[i].unicode() + 1);
    }
    kept.insert(kept.size() - 2, '.');
    const double magnitude = kept.toDouble();
    // A negative value that rounds to nothing, such as -0.004, returns 0 rather than -0.
    return negative && magnitude != 0 ? -magnitude : magnitude;
}

QString formatfloat(double value, const QString &format)
{
    static const QRegularExpression printfFixed(QStringLiteral("^%\\.(\\d)f$"));
    const QRegularExpressionMatch fixed = printfFixed.match(format);
    if (fixed.hasMatch()) {
        const int decimals = fixed.captured(1).toInt();
        // "%.2f" becomes the pattern "0.00" and "%.0f" becomes "0". The pattern only accepts a
        // single digit for N.
        const QString pattern = decimals ? "0." + QString(decimals, '0') : QStringLiteral("0");
        return formatNumber(numberText(value), pattern);
    }
    return formatNumber(numberText(value), format);
}

std::optional<qint64> wholeNumber(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern guarantees digits, but toLongLong still fails on a value beyond qint64, such as
    // twenty nines; that gives nullopt.
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

qint64 requireWhole(const QString &text)
{
    const std::optional<qint64> value = wholeNumber(text);
    if (!value)
        throw std::runtime_error(QStringLiteral("\"%1\" is an invalid integer").arg(text).toStdString());
    return *value;
}

} // namespace vtl
