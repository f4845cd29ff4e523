/*
 * Turns the bracketed expressions of a template text into parsed parts, and formats the values
 * they yield. compileText splits a text into literal runs and expression parts. parseExpression
 * reads each part as a variable (page, total pages, line, date, time), an aggregate over a dataset
 * field, or a field, with an optional format after the first top-level colon. Parse failures
 * become Invalid expressions that carry a problem text instead of raising errors. formatValue
 * later renders a value with such a format as a number, as a date and time, or as plain text.
 */
#include "printing/engine/expression.h"

#include "common/db/decimal.h"
#include "common/db/field.h"
#include "common/formats.h"
#include "common/numberformat.h"

#include <QDateTime>
#include <QRegularExpression>

namespace vtl::report {

namespace {

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// Field names may also contain '#', which parseFieldReference does not allow in dataset names.
bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

// Positions of `separator` outside double quotes and parentheses.
QList<qsizetype> topLevel(QStringView text, QChar separator)
{
    QList<qsizetype> found;
    bool quoted = false;
    int depth = 0;
    // A double quote opens or closes a quoted stretch, in which parentheses and separators are
    // ignored. For "SUM(x.y):0.00" and ':', only index 8 is found.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == separator && depth == 0)
            found.append(i);
    }
    return found;
}

// An expression of kind Invalid that keeps its source and a problem text, so callers can report it
// instead of catching an exception.
Expression invalid(const QString &source, const QString &problem)
{
    Expression e;
    e.kind = Expression::Kind::Invalid;
    e.source = source;
    e.problem = problem;
    return e;
}

// "dataset.field", "dataset."field"" or, when `fieldOptional`, "dataset": the names, or
// false when the text is none of these.
bool parseFieldReference(QStringView text, QString &dataset, QString &field, bool fieldOptional)
{
    text = text.trimmed();
    qsizetype i = 0;
    if (text.isEmpty() || !isIdentifierStart(text[0]))
        return false;
    // The dataset name is the run of letters, digits and underscores from the start.
    while (i < text.size() && (text[i].isLetterOrNumber() || text[i] == u'_'))
        ++i;
    dataset = text.left(i).toString();
    // A dataset without a field is accepted only when fieldOptional is set, as for COUNT(ds).
    if (i == text.size())
        return fieldOptional;
    if (text[i] != u'.' || ++i == text.size())
        return false;
    field.clear();
    // A quoted field takes everything up to its closing quote, and a doubled quote stands for one:
    // ds."Net ""A""" gives the field Net "A". The closing quote must be the last character, and
    // the name must not be empty.
    if (text[i] == u'"') {
        ++i;
        for (; i < text.size(); ++i) {
            if (text[i] == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    break;
                }
            } else {
                field += text[i];
            }
        }
        return i == text.size() - 1 && !field.isEmpty();
    }
    // An unquoted field is a run of identifier characters that must reach the end of the text.
    const qsizetype start = i;
    while (i < text.size() && isIdentifierPart(text[i]))
        ++i;
    field = text.mid(start, i - start).toString();
    return i == text.size() && !field.isEmpty();
}

// Any name other than SUM, COUNT, MIN and MAX is taken as AVG, because the pattern in
// parseExpression lets only these five through. The arguments are split at top-level commas: a
// field alone, or a field and "page" in any case, which sets pageScope. "SUM(ds.amount, page)"
// sums per page. Only COUNT accepts a dataset without a field.
Expression parseAggregate(const QString &source, const QString &name, QStringView arguments)
{
    Expression e;
    e.kind = Expression::Kind::Aggregate;
    e.source = source;
    const QString upper = name.toUpper();
    if (upper == QLatin1String("SUM"))
        e.function = Expression::Function::Sum;
    else if (upper == QLatin1String("COUNT"))
        e.function = Expression::Function::Count;
    else if (upper == QLatin1String("MIN"))
        e.function = Expression::Function::Min;
    else if (upper == QLatin1String("MAX"))
        e.function = Expression::Function::Max;
    else
        e.function = Expression::Function::Avg;

    const QList<qsizetype> commas = topLevel(arguments, u',');
    if (commas.size() > 1)
        return invalid(source, QStringLiteral("%1 takes a field and optionally \"page\"").arg(upper));
    const QStringView first = commas.isEmpty() ? arguments : arguments.left(commas[0]);
    if (!commas.isEmpty()) {
        if (arguments.mid(commas[0] + 1).trimmed().compare(QLatin1String("page"), Qt::CaseInsensitive) != 0)
            return invalid(source, QStringLiteral("the second argument of %1 can only be \"page\"").arg(upper));
        e.pageScope = true;
    }
    const bool count = e.function == Expression::Function::Count;
    if (!parseFieldReference(first, e.dataset, e.field, count))
        return invalid(source, count ? QStringLiteral("COUNT takes a dataset")
                                     : QStringLiteral("%1 takes a field as dataset.field").arg(upper));
    return e;
}

bool isNumberFormat(const QString &format)
{
    // A format with a 0 or # placeholder is a number format; any other format is a date and time
    // format.
    return format.contains(u'0') || format.contains(u'#');
}

// A date and time format of the template (yyyy, mm, dd, hh, nn, ss; mm after hh is
// minutes) in Qt's letters; other characters are quoted.
QString qtDateFormat(const QString &format)
{
    // Letters are read in runs. An m run means month unless the last letter seen was h, and
    // characters other than letters, such as ':', leave that state as it is. "dd.mm.yyyy hh:nn"
    // becomes dd'.'MM'.'yyyy' 'HH':'mm, and "hh:mm" gives HH':'mm with minutes.
    QString result;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i].toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        const QString letters(run, c);
        switch (c.unicode()) {
        case 'y': result += run >= 4 ? QStringLiteral("yyyy") : QStringLiteral("yy"); break;
        case 'd': result += run >= 2 ? QStringLiteral("dd") : QStringLiteral("d"); break;
        case 'm': result += afterHour ? (run >= 2 ? QStringLiteral("mm") : QStringLiteral("m"))
                                      : (run >= 2 ? QStringLiteral("MM") : QStringLiteral("M")); break;
        case 'h': result += run >= 2 ? QStringLiteral("HH") : QStringLiteral("H"); break;
        case 'n': result += run >= 2 ? QStringLiteral("mm") : QStringLiteral("m"); break;
        case 's': result += run >= 2 ? QStringLiteral("ss") : QStringLiteral("s"); break;
        // Any other run, letters included, is copied inside quotes, with single quotes doubled.
        default: {
            QString quoted = format.mid(i, run);
            quoted.replace(u'\'', QStringLiteral("''"));
            result += u'\'' + quoted + u'\'';
        }
        }
        if (c == u'h')
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        i += run;
    }
    return result;
}

// Gives a value's text for number formatting and sets isNumber. A string counts as a number only
// when Decimal::fromString accepts its trimmed text, which is then passed on unchanged. Other
// types clear isNumber and give an empty text.
QString numberTextOf(const QVariant &value, bool &isNumber)
{
    isNumber = true;
    if (value.metaType() == QMetaType::fromType<vtl::db::Decimal>())
        return value.value<vtl::db::Decimal>().toString();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return vtl::numberText(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (vtl::db::Decimal::fromString(text))
            return text;
        break;
    }
    default:
        break;
    }
    isNumber = false;
    return {};
}

} // namespace

bool CompiledText::usesTotalPages() const
{
    // True when any expression part is the total pages variable.
    for (const Part &part : parts) {
        if (part.isExpression && part.expression.kind == Expression::Kind::TotalPages)
            return true;
    }
    return false;
}

// Scans for '['. "[[" is a literal bracket; any other '[' opens an expression that runs to the
// next ']' outside double quotes. "Total: [[x] [SUM(ds.a)]" gives the literal "Total: [x] " and
// one aggregate part. The pending literal is flushed before each expression, so the parts keep the
// order of the text. An unclosed bracket turns the rest of the text into one Invalid part and ends
// the scan.
CompiledText compileText(const QString &text)
{
    CompiledText compiled;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            compiled.parts.append({literal, false, {}});
        literal.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            literal += u'[';
            i += 2;
            continue;
        }
        qsizetype end = i + 1;
        bool quoted = false;
        while (end < text.size() && (quoted || text[end] != u']')) {
            if (text[end] == u'"')
                quoted = !quoted;
            ++end;
        }
        flush();
        if (end >= text.size()) {
            compiled.parts.append({{}, true, invalid(text.mid(i + 1), QStringLiteral("no closing ]"))});
            break;
        }
        compiled.parts.append({{}, true, parseExpression(text.mid(i + 1, end - i - 1))});
        i = end + 1;
    }
    flush();
    return compiled;
}

Expression parseExpression(const QString &source)
{
    // Splits at the first colon outside quotes and parentheses. "TIME:hh:nn" has the body TIME and
    // the format "hh:nn"; the format is not trimmed. The body is matched, ignoring case, first
    // against the variable names, then against the aggregate pattern, then as a field reference.
    const QList<qsizetype> colons = topLevel(source, u':');
    const QString body = (colons.isEmpty() ? source : source.left(colons[0])).trimmed();
    const QString format = colons.isEmpty() ? QString() : source.mid(colons[0] + 1);
    if (body.isEmpty())
        return invalid(source, QStringLiteral("an empty expression"));

    Expression e;
    e.source = source;
    e.format = format;
    const QString upper = body.toUpper();
    if (upper == QLatin1String("PAGE#"))
        e.kind = Expression::Kind::Page;
    else if (upper == QLatin1String("TOTALPAGES"))
        e.kind = Expression::Kind::TotalPages;
    else if (upper == QLatin1String("LINE#"))
        e.kind = Expression::Kind::Line;
    else if (upper == QLatin1String("DATE"))
        e.kind = Expression::Kind::Date;
    else if (upper == QLatin1String("TIME"))
        e.kind = Expression::Kind::Time;
    if (e.kind != Expression::Kind::Invalid)
        return e;

    static const QRegularExpression aggregate(QStringLiteral("^(SUM|COUNT|MIN|MAX|AVG)\\s*\\((.*)\\)$"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = aggregate.match(body); m.hasMatch()) {
        // The aggregate is built as a new expression, so the format is copied onto it.
        Expression a = parseAggregate(source, m.captured(1), m.capturedView(2));
        a.format = format;
        return a;
    }
    if (parseFieldReference(body, e.dataset, e.field, false)) {
        e.kind = Expression::Kind::Field;
        return e;
    }
    return invalid(source, QStringLiteral("not a field, variable or aggregate"));
}

QString failureMarker(const QString &source)
{
    // Marks in the output an expression that could not be evaluated: "[?", then its source, then
    // "]".
    return QStringLiteral("[?%1]").arg(source);
}

QString formatValue(const QVariant &value, const QString &format)
{
    // Null and invalid values print as nothing, and an empty format gives the plain value text. A
    // number format applies only to values that numberTextOf reads as numbers; other values fall
    // back to their plain text.
    if (!value.isValid() || value.isNull())
        return {};
    if (format.isEmpty())
        return vtl::db::valueText(value);
    if (isNumberFormat(format)) {
        bool isNumber = false;
        const QString text = numberTextOf(value, isNumber);
        return isNumber ? vtl::formatNumber(text, format) : vtl::db::valueText(value);
    }
    // A date and time format needs a QDateTime. A date is taken at midnight, a time on a fixed
    // day, and a string as an ISO date and time or else as an ISO date at midnight. Anything that
    // gives no valid moment prints as its plain text.
    QDateTime moment;
    switch (value.typeId()) {
    case QMetaType::QDate:
        // An invalid date prints as nothing rather than as its plain text.
        if (!value.toDate().isValid())
            return {};
        moment = QDateTime(value.toDate(), QTime(0, 0));
        break;
    case QMetaType::QTime:
        moment = QDateTime(QDate(2000, 1, 1), value.toTime());
        break;
    case QMetaType::QDateTime:
        moment = value.toDateTime();
        break;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        moment = QDateTime::fromString(text, Qt::ISODate);
        if (!moment.isValid())
            moment = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        break;
    }
    default:
        break;
    }
    if (!moment.isValid())
        return vtl::db::valueText(value);
    return moment.toString(qtDateFormat(format));
}

} // namespace vtl::report
