/*
 * Holds an exact decimal number as its text and answers questions by working on that text
 * directly. Every constructor calls registerConverters, so the QVariant conversions to QString,
 * double, qlonglong, int and bool exist before any Decimal is stored in a QVariant. Equality and
 * zero tests compare a normalised form, so different spellings of one number match.
 */
#include "common/db/decimal.h"

#include <QLocale>
#include <limits>

namespace vtl::db {

namespace {

void registerConverters()
{
    // The static local runs the lambda once, at the first construction; int truncates as
    // toLongLong does, and bool is true for any non-zero value.
    static const bool registered = [] {
        QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<Decimal, qlonglong>(&Decimal::toLongLong);
        QMetaType::registerConverter<Decimal, int>([](const Decimal &d) { return int(d.toLongLong()); });
        QMetaType::registerConverter<Decimal, bool>([](const Decimal &d) { return !d.isZero(); });
        return true;
    }();
    Q_UNUSED(registered);
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Digits without sign, leading zeros of the whole part and trailing zeros of
// the fraction, so that equal numbers compare equal as text.
QString normalised(const QString &text)
{
    QStringView s(text);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    qsizetype point = s.indexOf(u'.');
    QStringView whole = point < 0 ? s : s.left(point);
    QStringView fraction = point < 0 ? QStringView() : s.mid(point + 1);
    // Leading zeros go but one digit stays: "007.500" gives whole "7" and fraction "5", so "7.5";
    // "-0.00" ends as "0" with no sign, so minus zero equals zero.
    while (whole.size() > 1 && whole.front() == u'0')
        whole = whole.mid(1);
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);
    if (whole.isEmpty())
        whole = u"0";
    QString result = whole.toString();
    if (!fraction.isEmpty())
        result += u'.' + fraction.toString();
    if (negative && result != u"0")
        result.prepend(u'-');
    return result;
}

} // namespace

Decimal::Decimal() : m_text(QStringLiteral("0")) { registerConverters(); }

Decimal::Decimal(QString text) : m_text(std::move(text)) { registerConverters(); }

Decimal::Decimal(qlonglong value) : Decimal(QString::number(value)) {}

Decimal Decimal::fromDouble(double value)
{
    // 'f' with the shortest precision writes no exponent: 0.1 gives "0.1", 1e20 gives
    // "100000000000000000000".
    return Decimal(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

std::optional<Decimal> Decimal::fromString(QStringView text)
{
    text = text.trimmed();
    QStringView s = text;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+'))
        s = s.mid(1);
    qsizetype digits = 0;
    bool point = false;
    for (QChar c : s) {
        if (isDigit(c))
            ++digits;
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    QString exact = text.toString();
    if (exact.startsWith(u'+'))
        exact.remove(0, 1);
    // The accepted text is made plain: "+.5" becomes "0.5", "-.5" becomes "-0.5" and "5." becomes
    // "5"; a lone "." was refused above for having no digit.
    if (exact.startsWith(u'.') || exact.startsWith(u"-."))
        exact.insert(exact.indexOf(u'.'), u'0');
    if (exact.endsWith(u'.'))
        exact.chop(1);
    return Decimal(exact);
}

Decimal Decimal::fromServerText(const char *text, qsizetype length)
{
    return Decimal(QString::fromLatin1(text, length));
}

double Decimal::toDouble() const { return m_text.toDouble(); }

qlonglong Decimal::toLongLong() const
{
    QStringView s(m_text);
    qsizetype point = s.indexOf(u'.');
    bool ok = false;
    // Only the part before the point is parsed, which truncates toward zero: "-12.9" gives -12. On
    // overflow the sign picks the nearer limit.
    qlonglong whole = (point < 0 ? s : s.left(point)).toLongLong(&ok);
    if (ok)
        return whole;
    return s.startsWith(u'-') ? std::numeric_limits<qlonglong>::min() : std::numeric_limits<qlonglong>::max();
}

int Decimal::scale() const
{
    qsizetype point = m_text.indexOf(u'.');
    return point < 0 ? 0 : int(m_text.size() - point - 1);
}

bool Decimal::isZero() const { return normalised(m_text) == u"0"; }

bool operator==(const Decimal &a, const Decimal &b)
{
    // Equal texts skip normalising; otherwise "1.50" and "1.5" both normalise to "1.5".
    return a.m_text == b.m_text || normalised(a.m_text) == normalised(b.m_text);
}

} // namespace vtl::db
