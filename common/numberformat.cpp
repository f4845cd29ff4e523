#include "common/numberformat.h"

#include <QRegularExpression>
#include <algorithm>

namespace vtl {

namespace {

struct Pattern
{
    QString prefix;
    QString suffix;
    int minWhole = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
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
    while (first < format.size() && !isPlaceholder(format[first]))
        ++first;
    qsizetype last = first;
    while (last < format.size() && isPlaceholder(format[last]))
        ++last;
    pattern.prefix = format.left(first).toString();
    pattern.suffix = format.mid(last).toString();
    bool decimals = false;
    for (QChar c : format.mid(first, last - first)) {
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

// Adds one to a run of decimal digits, carrying to the left; may grow by one digit.
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

QString grouped(const QString &whole)
{
    QString out;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += u',';
        out += whole[i];
    }
    return out;
}

} // namespace

QString formatNumber(QStringView number, QStringView format)
{
    static const QRegularExpression plain(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QString text = number.trimmed().toString();
    const QRegularExpressionMatch match = plain.match(text);
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        return number.toString();

    const Pattern pattern = parse(format);
    QString whole = match.captured(2);
    QString fraction = match.captured(3);

    const bool roundUp = fraction.size() > pattern.maxDecimals && fraction[pattern.maxDecimals] >= u'5';
    fraction.truncate(pattern.maxDecimals);
    if (roundUp) {
        const QString carried = incremented(whole + fraction);
        whole = carried.left(carried.size() - fraction.size());
        fraction = carried.right(fraction.size());
    }
    while (fraction.size() > pattern.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    while (fraction.size() < pattern.minDecimals)
        fraction += u'0';

    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole == u"0" && pattern.minWhole == 0)
        whole.clear();
    while (whole.size() < pattern.minWhole)
        whole.prepend(u'0');
    if (pattern.grouped)
        whole = grouped(whole);

    const QString digits = whole + fraction;
    const bool zero = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0' || c == u','; });
    const bool negative = match.captured(1) == u"-" && !zero;
    QString out = pattern.prefix + whole;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return (negative ? QStringLiteral("-") : QString()) + out + pattern.suffix;
}

} // namespace vtl
