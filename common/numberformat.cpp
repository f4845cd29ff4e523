/*
 * Formats a decimal text through a display pattern without converting it to a double. parse splits
 * the format into prefix, placeholder run and suffix, and counts the required whole digits, the
 * minimum and maximum decimals and whether grouping is on. formatNumber splits the number into
 * sign, whole and fraction digits, rounds on the joined digit run with increment, trims decimals
 * and leading zeros, then writes the groups and padding. The QStringView overload narrows ASCII
 * text and defers to the byte version.
 */
#include "common/numberformat.h"

#include <QVarLengthArray>

#include <algorithm>

namespace vtl {

namespace {

struct Pattern
{
    // Views into the format text, so a Pattern must not outlive the format string it was parsed
    // from.
    QStringView prefix;
    QStringView suffix;
    qsizetype minWhole = 0;
    qsizetype minDecimals = 0;
    qsizetype maxDecimals = 0;
    bool grouped = false;
};

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

Pattern parse(QStringView format)
{
    Pattern pattern;
    qsizetype first = 0;
    // Only the first run of placeholders is the number: "-0.000" has the prefix "-", and "0.00 kg"
    // has the suffix " kg".
    while (first < format.size() && !isPlaceholder(format[first]))
        ++first;
    qsizetype last = first;
    while (last < format.size() && isPlaceholder(format[last]))
        ++last;
    pattern.prefix = format.first(first);
    pattern.suffix = format.sliced(last);
    bool decimals = false;
    // For "#,###,##0.00" this gives grouped, minWhole 1 and 2 to 2 decimals. A "#" before the
    // point counts nothing, and a second "." or a "," after the point is ignored.
    for (QChar c : format.sliced(first, last - first)) {
        if (c == u'.' && !decimals) {
            decimals = true;
        } else if (c == u',' && !decimals) {
            pattern.grouped = true;
        } else if (c == u'0' && decimals) {
            ++pattern.minDecimals;
            ++pattern.maxDecimals;
        } else if (c == u'#' && decimals) {
            ++pattern.maxDecimals;
        } else if (c == u'0') {
            ++pattern.minWhole;
        }
    }
    return pattern;
}

bool allDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

using Digits = QVarLengthArray<char, 80>;

// Adds one to the last digit, carrying to the left; may grow by one digit in front.
void increment(Digits &digits)
{
    qsizetype i = digits.size();
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i == 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[i - 1];
}

} // namespace

QString formatNumber(QByteArrayView number, QStringView format)
{
    const QByteArrayView text = number.trimmed();
    const bool negative = text.startsWith('-');
    const QByteArrayView magnitude = negative || text.startsWith('+') ? text.sliced(1) : text;
    const qsizetype point = magnitude.indexOf('.');
    const QByteArrayView whole = point < 0 ? magnitude : magnitude.first(point);
    const QByteArrayView fraction = point < 0 ? QByteArrayView() : magnitude.sliced(point + 1);
    // Non-digits, a lone "-" or "." come back as given; ".5" and "5." pass the check.
    if (!allDigits(whole) || !allDigits(fraction) || (whole.isEmpty() && fraction.isEmpty()))
        return QString::fromLatin1(number);

    const Pattern pattern = parse(format);
    // The whole digits and the kept decimals in one run, so that rounding carries across.
    qsizetype kept = std::min(fraction.size(), pattern.maxDecimals);
    Digits digits;
    digits.append(whole.data(), whole.size());
    digits.append(fraction.data(), kept);
    // Only the first dropped digit decides, and it acts on the magnitude before the sign, so
    // rounding is half away from zero: "2.675" with two decimals turns "267" into "268".
    if (fraction.size() > pattern.maxDecimals && fraction[pattern.maxDecimals] >= '5')
        increment(digits);
    // Measured after the increment because a carry can add a front digit: "9.996" with "0.00"
    // becomes "1000", whole size 2, and so "10.00".
    qsizetype wholeSize = digits.size() - kept;
    // Zeros beyond the required decimals are dropped: "1.50" with "0.##" gives "1.5".
    while (kept > pattern.minDecimals && digits[wholeSize + kept - 1] == '0')
        --kept;

    qsizetype first = 0;
    while (wholeSize - first > 1 && digits[first] == '0')
        ++first;
    // A value that is all zeros after rounding is written without a minus sign, so "-0.001" with
    // "0.00" gives "0.00".
    const bool zero = std::all_of(digits.begin(), digits.begin() + wholeSize + kept, [](char c) { return c == '0'; });
    qsizetype wholeDigits = wholeSize - first;
    // With no "0" before the point a lone zero is dropped: "0.5" with "#.##" gives ".5".
    if (wholeDigits == 1 && digits[first] == '0' && pattern.minWhole == 0)
        wholeDigits = 0;

    // The digits are built as Latin-1 in one buffer; sign, prefix and suffix join them once.
    Digits out;
    const qsizetype padded = std::max(wholeDigits, pattern.minWhole);
    for (qsizetype i = 0; i < padded; ++i) {
        // A comma goes before each digit that starts a group of three counted from the right:
        // 1234567 gives "1,234,567".
        if (pattern.grouped && i > 0 && (padded - i) % 3 == 0)
            out.append(',');
        // Negative positions are the padding zeros in front: 5 with "000" gives "005".
        const qsizetype from = i - (padded - wholeDigits);
        out.append(from < 0 ? '0' : digits[first + from]);
    }
    // The point is written when there are decimals to show or to pad: "3" with "0.00" gives
    // "3.00".
    if (kept < pattern.minDecimals || kept > 0) {
        out.append('.');
        out.append(digits.data() + wholeSize, kept);
        for (qsizetype i = kept; i < pattern.minDecimals; ++i)
            out.append('0');
    }
    QString result;
    result.reserve(1 + pattern.prefix.size() + out.size() + pattern.suffix.size());
    if (negative && !zero)
        result.append(u'-');
    result.append(pattern.prefix);
    result.append(QLatin1StringView(out.data(), out.size()));
    result.append(pattern.suffix);
    return result;
}

QString formatNumber(QStringView number, QStringView format)
{
    const bool ascii = std::all_of(number.begin(), number.end(), [](QChar c) { return c.unicode() < 0x80; });
    // Digits from other scripts are not ASCII and come back unchanged; ASCII-only text survives
    // toLatin1 without loss.
    return ascii ? formatNumber(QByteArrayView(number.toLatin1()), format) : number.toString();
}

} // namespace vtl
