/*
 * Table-driven gtest cases for the report engine's text handling: compileText splits a text
 * object's text into literal and expression parts, and formatValue writes a value under a format
 * string. Each TextCase goes through describe, which flattens the compiled parts back into one
 * string, so a whole split is checked by a single EXPECT_EQ. Each FormatCase compares
 * formatValue's result directly with the expected text. Case names become the gtest parameter
 * names, and the PrintTo overloads make failures show only those names.
 */
#include "common/db/decimal.h"
#include "printing/engine/expression.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

namespace printing::test {
namespace {

using vtl::report::CompiledText;
using vtl::report::Expression;

/// A text object's text and what it is made of: literal pieces as they are, expressions as
/// "{kind dataset.field format}".
struct TextCase
{
    const char *name;
    const char *text;
    const char *parts;
};

// gtest calls this overload to print a parameter in failure output, so a failing case is shown by
// its name alone.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

QString describe(const CompiledText &compiled)
{
    QString out;
    for (const CompiledText::Part &part : compiled.parts) {
        if (!part.isExpression) {
            out += part.literal;
            continue;
        }
        const Expression &e = part.expression;
        // Both tables are indexed by the enum's integer value, so their order must follow the
        // declaration order of Expression::Kind and of the aggregate functions.
        static const char *const kinds[] = {"field", "page", "totalpages", "line", "date", "time", "aggregate", "invalid"};
        static const char *const functions[] = {"sum", "count", "min", "max", "avg"};
        QString what = QString::fromLatin1(kinds[int(e.kind)]);
        // An aggregate shows its function instead of its kind, with "/page" when it totals one
        // page, as "[sum( ds.amount , PAGE )]" gives "{sum/page ds.amount}".
        if (e.kind == Expression::Kind::Aggregate)
            what = QString::fromLatin1(functions[int(e.function)]) + (e.pageScope ? QStringLiteral("/page") : QString());
        // The dot and field are added only when a field is present, so a COUNT over a whole
        // dataset reads "{count ds}".
        if (!e.dataset.isEmpty())
            what += u' ' + e.dataset + (e.field.isEmpty() ? QString() : u'.' + e.field);
        // The space before the colon separates the format from the name; the format itself may
        // hold further colons, as "[TIME:hh:nn]" gives "{time :hh:nn}".
        if (!e.format.isEmpty())
            what += QStringLiteral(" :") + e.format;
        out += u'{' + what + u'}';
    }
    return out;
}

class Texts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(Texts, SplitIntoLiteralsAndExpressions)
{
    EXPECT_EQ(describe(vtl::report::compileText(QString::fromUtf8(GetParam().text))), QString::fromUtf8(GetParam().parts));
}

// From "Unclosed" on, each malformed bracket becomes one invalid expression, while the literal
// before it survives: "Total [ds.amount" gives "Total {invalid}". A doubled "[[" yields a literal
// bracket, and a lone "]" stays text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Texts,
    ::testing::Values(
        TextCase{"Plain", "Invoice", "Invoice"},
        TextCase{"Field", "No. [frDBDataSet1.nomer]!", "No. {field frDBDataSet1.nomer}!"},
        TextCase{"QuotedField", "[ds.\"unit price\"]", "{field ds.unit price}"},
        TextCase{"QuotedFieldWithBracket", "[ds.\"a]b\"]", "{field ds.a]b}"},
        TextCase{"Format", "[ds.amount:#,##0.00]", "{field ds.amount :#,##0.00}"},
        TextCase{"TimeFormatHoldsColons", "[TIME:hh:nn]", "{time :hh:nn}"},
        TextCase{"Variables", "Page [PAGE#] of [totalpages], line [LINE#], [DATE]", "Page {page} of {totalpages}, line {line}, {date}"},
        TextCase{"Sum", "[SUM(ds.amount):0.00]", "{sum ds.amount :0.00}"},
        TextCase{"PageTotal", "[sum( ds.amount , PAGE )]", "{sum/page ds.amount}"},
        TextCase{"Count", "[COUNT(ds)] [MIN(ds.a)] [MAX(ds.a)] [AVG(ds.a)]", "{count ds} {min ds.a} {max ds.a} {avg ds.a}"},
        TextCase{"EscapedBracket", "[[ds.x] and ]", "[ds.x] and ]"},
        TextCase{"Unclosed", "Total [ds.amount", "Total {invalid}"},
        TextCase{"NoField", "[ds.]", "{invalid}"},
        TextCase{"Empty", "[]", "{invalid}"},
        TextCase{"UnknownWord", "[PAGES]", "{invalid}"},
        TextCase{"SumWithoutField", "[SUM(ds)]", "{invalid}"},
        TextCase{"SumOverPages", "[SUM(ds.a, pages)]", "{invalid}"}),
    [](const ::testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

struct FormatCase
{
    const char *name;
    QVariant value;
    const char *format;
    const char *text;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.name;
}

class Formats : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(Formats, WriteTheValueAsAsked)
{
    EXPECT_EQ(vtl::report::formatValue(GetParam().value, QString::fromUtf8(GetParam().format)),
              QString::fromUtf8(GetParam().text));
}

// The result of fromString is dereferenced without a check, so every text passed here must parse
// as a decimal.
QVariant decimal(const char *text)
{
    return QVariant::fromValue(*vtl::db::Decimal::fromString(QString::fromLatin1(text)));
}

// Rounding is half away from zero on both signs: -20.705 gives -20.71, and the double 2.675,
// stored just below 2.675, still gives 2.68. "0.##" drops trailing zeros, and "mm" after "hh"
// means minutes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Formats,
    ::testing::Values(
        FormatCase{"DecimalAsRead", decimal("12.340"), "", "12.340"},
        FormatCase{"DecimalGrouped", decimal("1234567.5"), "#,##0.00", "1,234,567.50"},
        FormatCase{"HalfAwayFromZero", 2.675, "0.00", "2.68"},
        FormatCase{"NegativeDecimal", decimal("-20.705"), "0.00", "-20.71"},
        FormatCase{"OptionalDecimals", decimal("20.00"), "0.##", "20"},
        FormatCase{"PriceWithFourDecimals", decimal("0.5525"), "#,##0.00##", "0.5525"},
        FormatCase{"NumberPadded", qlonglong(7), "0000000000", "0000000007"},
        FormatCase{"NumberAsText", QStringLiteral(" 3.5 "), "0.000", "3.500"},
        FormatCase{"TextIsNoNumber", QStringLiteral("n/a"), "0.00", "n/a"},
        FormatCase{"Date", QDate(2024, 3, 5), "", "2024-03-05"},
        FormatCase{"DateFormatted", QDate(2024, 3, 5), "dd.mm.yyyy", "05.03.2024"},
        FormatCase{"DateAsText", QStringLiteral("2024-03-05"), "dd/mm/yy", "05/03/24"},
        FormatCase{"ZeroDate", QDate(), "yyyy-mm-dd", ""},
        FormatCase{"MinutesAfterHours", QTime(9, 7, 3), "hh:mm", "09:07"},
        FormatCase{"MinutesAsNn", QTime(9, 7, 3), "hh:nn:ss", "09:07:03"},
        FormatCase{"Null", QVariant(), "0.00", ""}),
    [](const ::testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace printing::test
