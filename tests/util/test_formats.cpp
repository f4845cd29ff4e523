/*
 * Checks the suite's number reading, two-decimal rounding, display formatting and the global
 * formats that setFormats installs. number, roundto and formatfloat are checked as pure functions
 * of their arguments. setFormats changes the default QLocale and the values formatsettings
 * returns, so that test sets and reads them in a fixed order.
 */
#include "common/formats.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct NumberCase { const char *text; double value; };

class NumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, ReadsTrimmedTextWithAPointAndCountsTheRestAsZero)
{
    EXPECT_EQ(vtl::number(GetParam().text), GetParam().value) << GetParam().text;
}

// Only plain text with a point is read, after trimming. A comma, grouping, trailing letters, inf,
// nan and the overflowing 1e999 all give 0.
INSTANTIATE_TEST_SUITE_P(Cases, NumberText, ::testing::Values(
    NumberCase{"12.5", 12.5}, NumberCase{" 3 ", 3}, NumberCase{"-0.25", -0.25}, NumberCase{".5", 0.5},
    NumberCase{"1e3", 1000}, NumberCase{"", 0}, NumberCase{"abc", 0}, NumberCase{"12,5", 0},
    NumberCase{"1,234.5", 0}, NumberCase{"12.5x", 0}, NumberCase{"inf", 0}, NumberCase{"nan", 0},
    NumberCase{"1e999", 0}));

struct RoundCase { double value; double rounded; };

class RoundTo : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTo, RoundsTwoDecimalsHalvesToEven)
{
    EXPECT_EQ(vtl::roundto(GetParam().value), GetParam().rounded) << GetParam().value;
}

// Ties are judged on the decimal value as written and go to the even neighbour: 2.675 to 2.68,
// 2.665 to 2.66, 0.125 to 0.12. 1.0051 lies above the tie and rounds up to 1.01. 10 * 1.2675 must
// give 12.68 whatever its last binary digit.
INSTANTIATE_TEST_SUITE_P(Cases, RoundTo, ::testing::Values(
    RoundCase{1.234, 1.23}, RoundCase{1.236, 1.24}, RoundCase{2.675, 2.68}, RoundCase{2.665, 2.66},
    RoundCase{1.005, 1.0}, RoundCase{1.015, 1.02}, RoundCase{0.125, 0.12}, RoundCase{0.135, 0.14},
    RoundCase{1.0051, 1.01}, RoundCase{-2.675, -2.68}, RoundCase{-1.005, -1.0}, RoundCase{9.995, 10.0},
    RoundCase{99.999, 100.0}, RoundCase{12, 12}, RoundCase{12.5, 12.5}, RoundCase{-0.001, 0},
    RoundCase{1e20, 1e20}, RoundCase{10 * 1.2675, 12.68}));

TEST(RoundTo, KeepsNonFiniteValues)
{
    EXPECT_TRUE(std::isnan(vtl::roundto(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(vtl::roundto(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    // -0.004 rounds to zero, and that zero must be positive, not -0.
    EXPECT_FALSE(std::signbit(vtl::roundto(-0.004)));
}

struct FormatCase { double value; const char *format; const char *text; };

class DisplayFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DisplayFormat, FormatsTheSuitesDisplayFormats)
{
    EXPECT_EQ(vtl::formatfloat(GetParam().value, GetParam().format).toStdString(), GetParam().text);
}

// formatfloat rounds this tie up where roundto goes to even: 7.25 with "0.0" gives 7.3. A leading
// '-' in the pattern is copied as text, so 2 shows as -2.000. With "%.0f", -0.4 shows as 0, not
// -0, and 1e20 is written out in full.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayFormat, ::testing::Values(
    FormatCase{12.5, "0.00", "12.50"}, FormatCase{2.675, "0.00", "2.68"}, FormatCase{0, "0.00", "0.00"},
    FormatCase{-3.14159, "0.000", "-3.142"}, FormatCase{7.25, "0.0", "7.3"}, FormatCase{2, "-0.000", "-2.000"},
    FormatCase{1234567.891, "#,###,##0.00", "1,234,567.89"}, FormatCase{0.5, "#,###,##0.00", "0.50"},
    FormatCase{-1234.5, "#,###,##0.00", "-1,234.50"}, FormatCase{1e20, "0.00", "100000000000000000000.00"},
    FormatCase{1234.5, "%.0f", "1235"}, FormatCase{-0.4, "%.0f", "0"}, FormatCase{3.14159, "%.2f", "3.14"}));

// setFormats(false) leaves the default locale without a thousands separator. setFormats() then
// sets the date and number formats and makes QLocale() group thousands. Both calls change global
// state, so their order here matters.
TEST(Formats, SetsTheSuitesDateAndNumberFormats)
{
    vtl::setFormats(false);
    EXPECT_EQ(vtl::formatsettings().thousandsSeparator, QChar());
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1234.5");
    vtl::setFormats();
    const vtl::FormatSettings settings = vtl::formatsettings();
    EXPECT_EQ(settings.dateFormat, "yyyy-MM-dd");
    EXPECT_EQ(settings.decimalSeparator, '.');
    EXPECT_EQ(settings.thousandsSeparator, ',');
    EXPECT_EQ(vtl::formatdate(QDate(2020, 12, 8)), "2020-12-08");
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1,234.5");
    // numberText writes enough digits to tell 0.1 + 0.2 from 0.3, and none after the point for
    // 12.0.
    EXPECT_EQ(vtl::numberText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(vtl::numberText(12.0), "12");
}

} // namespace
