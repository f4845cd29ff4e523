/*
 * Checks vtl::formatNumber, with the number given as a string or as raw bytes, against a table of
 * picture formats, and checks displayText for QVariants of several types. The cases cover rounding
 * half away from zero on the digits as written ("2.675" and "-2.675" to "2.68" and "-2.68"),
 * carrying into a new digit, comma grouping, optional '#' digits, a minus written in the format,
 * and text that is no number, which comes back unchanged.
 */
#include "common/widgets/displayformat.h"
#include "common/numberformat.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct FormatCase
{
    const char *number;
    const char *format;
    const char *shown;
};

// Names a failing case by its number and format.
void PrintTo(const FormatCase &c, std::ostream *out)
{
    *out << c.number << " with " << c.format;
}


class DisplayFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DisplayFormat, ShowsTheNumberAsTheFormatSays)
{
    const FormatCase c = GetParam();
    EXPECT_EQ(vtl::formatNumber(QString::fromUtf8(c.number), QString::fromUtf8(c.format)),
              QString::fromUtf8(c.shown))
        << c.number << " with " << c.format;
    // The server's bytes go through the same formatter.
    EXPECT_EQ(vtl::formatNumber(QByteArrayView(c.number), QString::fromUtf8(c.format)), QString::fromUtf8(c.shown))
        << c.number << " as bytes with " << c.format;
}

// Of note: -0.004 rounds to 0.00 with no sign, while a '-' in the format is printed even for 0.
// '#' digits print nothing for zero, so 0.5 with #.## gives .5. A non-number and the empty string
// come back as given.
INSTANTIATE_TEST_SUITE_P(
    Widgets, DisplayFormat,
    ::testing::Values(FormatCase{"12.5", "0.00", "12.50"}, FormatCase{"2.675", "0.00", "2.68"},
                      FormatCase{"-2.675", "0.00", "-2.68"}, FormatCase{"9.995", "0.00", "10.00"},
                      FormatCase{"0.004", "0.00", "0.00"}, FormatCase{"-0.004", "0.00", "0.00"},
                      FormatCase{"3", "0.000", "3.000"}, FormatCase{"1.23456", "0.000", "1.235"},
                      FormatCase{"15", "0.0", "15.0"}, FormatCase{".5", "0.0", "0.5"},
                      FormatCase{"2", "-0.000", "-2.000"}, FormatCase{"0", "-0.000", "-0.000"},
                      FormatCase{"1234567.891", "#,###,##0.00", "1,234,567.89"},
                      FormatCase{"999.999", "#,###,##0.00", "1,000.00"},
                      FormatCase{"-1234", "#,###,##0.00", "-1,234.00"},
                      FormatCase{"0", "#,###,##0.00", "0.00"}, FormatCase{"0.5", "#.##", ".5"},
                      FormatCase{"12.345", "0.##", "12.35"}, FormatCase{"12.3", "0.##", "12.3"},
                      FormatCase{"7.6", "0", "8"}, FormatCase{"abc", "0.00", "abc"},
                      FormatCase{"", "0.00", ""}));

// A double rounds like its written text, so 2.675 gives 2.68. An empty format shows the double's
// full text, 0.30000000000000004 for 0.1+0.2, and 1e20 prints all its digits. Integers get the
// format's decimals, a string with an empty format stays as is, and a null QVariant shows empty.
TEST(DisplayText, NumbersOfEveryTypeGoThroughTheFormatAndNullIsEmpty)
{
    using vtl::widgets::displayText;
    EXPECT_EQ(displayText(QVariant(2.675), u"0.00"), "2.68");
    EXPECT_EQ(displayText(QVariant(0.1 + 0.2), u""), "0.30000000000000004");
    EXPECT_EQ(displayText(QVariant(1e20), u"0"), "100000000000000000000");
    EXPECT_EQ(displayText(QVariant(qlonglong(-42)), u"0.00"), "-42.00");
    EXPECT_EQ(displayText(QVariant(QStringLiteral("12.340")), u""), "12.340");
    EXPECT_EQ(displayText(QVariant(), u"0.00"), "");
}

} // namespace
