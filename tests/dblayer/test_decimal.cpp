/*
 * Checks Decimal. fromString takes only plain decimal numbers: it trims spaces, drops a plus sign
 * and adds a missing leading zero, and refuses everything else. Values compare by value, and
 * inside a QVariant a Decimal converts to text, to double and to integer. fromDouble writes a
 * double's digits without an exponent.
 */
#include "common/db/decimal.h"

#include <gtest/gtest.h>

using vtl::db::Decimal;

namespace {

struct DecimalCase
{
    const char *text;
    const char *exact; // nullptr: refused
};

class DecimalText : public ::testing::TestWithParam<DecimalCase>
{
};

// A Decimal is bound without quotes, so only plain decimal numbers may become one.
TEST_P(DecimalText, AcceptsPlainDecimalNumbersOnly)
{
    const auto d = Decimal::fromString(QString::fromUtf8(GetParam().text));
    if (!GetParam().exact) {
        EXPECT_FALSE(d.has_value());
        return;
    }
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->toString(), QString::fromUtf8(GetParam().exact));
}

// Trailing zeros stay as written ("12.340"), and "7." loses its point. Exponents, commas, hex, a
// second point, two signs and trailing text are all refused.
const DecimalCase decimalCases[] = {
    {"12.340", "12.340"}, {" -0.5 ", "-0.5"}, {"+.5", "0.5"}, {"7.", "7"}, {"-.25", "-0.25"},
    {"99999999999999999999.001", "99999999999999999999.001"},
    {"", nullptr}, {"-", nullptr}, {".", nullptr}, {"1e5", nullptr}, {"1,5", nullptr}, {"1.2.3", nullptr},
    {"--1", nullptr}, {"1; drop table x", nullptr}, {"0x1F", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, DecimalText, ::testing::ValuesIn(decimalCases));

TEST(Decimal, ComparesByValueAndConvertsInsideAVariant)
{
    // Equality ignores leading and trailing zeros, and -0.000 equals 0.
    EXPECT_EQ(*Decimal::fromString(u"1.50"), *Decimal::fromString(u"001.5"));
    EXPECT_EQ(*Decimal::fromString(u"-0.000"), Decimal(0));
    EXPECT_NE(*Decimal::fromString(u"1.5"), *Decimal::fromString(u"-1.5"));
    const QVariant v = QVariant::fromValue(*Decimal::fromString(u"-1234.565"));
    EXPECT_EQ(v.toString(), "-1234.565");
    EXPECT_DOUBLE_EQ(v.toDouble(), -1234.565);
    // Conversion to an integer drops the fraction: -1234.565 gives -1234.
    EXPECT_EQ(v.toLongLong(), -1234);
    EXPECT_EQ(v, QVariant::fromValue(*Decimal::fromString(u"-1234.5650")));
    // As a double, 0.1 + 0.2 is not 0.3, and fromDouble keeps that error in its digits.
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), "0.30000000000000004");
    EXPECT_EQ(Decimal::fromDouble(12.5).toString(), "12.5");
    EXPECT_EQ(Decimal::fromDouble(1e20).toString(), "100000000000000000000");
}

} // namespace
