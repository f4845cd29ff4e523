/*
 * Checks the document rules' helpers: reading field text as a whole number, telling a printed time
 * from midnight, putting a digit before a report type, renaming sales tables to proforma ones, and
 * placing a row of controls. Each test calls a helper directly and compares its result.
 */
#include "common/proforma.h"
#include "documents/document/rules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using document::wholeNumber;

// One parameter row: the text given to wholeNumber and its expected value, or nullopt where the
// text must be refused.
struct NumberCase
{
    const char *text;
    std::optional<qint64> expected;
};

class WholeNumber : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(WholeNumber, ReadsOnlyWholeNumbers)
{
    EXPECT_EQ(wholeNumber(QString::fromUtf8(GetParam().text)), GetParam().expected) << GetParam().text;
}

// Surrounding spaces and a leading sign are accepted; hex, decimals, inner spaces, non-ASCII
// digits and a value beyond qint64 are refused.
INSTANTIATE_TEST_SUITE_P(
    Fields, WholeNumber,
    ::testing::Values(NumberCase{"12", 12}, NumberCase{" 12 ", 12}, NumberCase{"-3", -3}, NumberCase{"+7", 7},
                      NumberCase{"0", 0}, NumberCase{"", std::nullopt}, NumberCase{" ", std::nullopt},
                      NumberCase{"12a", std::nullopt}, NumberCase{"1.5", std::nullopt}, NumberCase{"1 2", std::nullopt},
                      NumberCase{"0x10", std::nullopt}, NumberCase{"99999999999999999999", std::nullopt},
                      NumberCase{"١٢", std::nullopt}));

// A zero time counts as unprinted whether it comes as a QTime or as text with one or two hour
// digits; an empty QVariant is unprinted too.
TEST(PrintTime, OnlyMidnightCountsAsUnprinted)
{
    EXPECT_FALSE(document::isPrinted(QTime(0, 0)));
    EXPECT_FALSE(document::isPrinted(QStringLiteral("00:00:00")));
    EXPECT_FALSE(document::isPrinted(QStringLiteral("0:00:00")));
    EXPECT_FALSE(document::isPrinted(QVariant()));
    EXPECT_TRUE(document::isPrinted(QTime(0, 0, 1)));
    EXPECT_TRUE(document::isPrinted(QStringLiteral("14:05:09")));
    EXPECT_TRUE(document::isPrinted(QStringLiteral("100:00:00")));
}

TEST(ReportId, DigitBeforeTheType)
{
    // A type of 0 still adds its digit, so 5 and 0 give 50, and 5 and 14 give 514.
    EXPECT_EQ(document::prefixedReportId(4, 2), 42);
    EXPECT_EQ(document::prefixedReportId(5, 0), 50);
    EXPECT_EQ(document::prefixedReportId(3, 0), 30);
    EXPECT_EQ(document::prefixedReportId(5, 14), 514);
}

TEST(ProformaTables, EveryOccurrenceInAnyCase)
{
    // Table names match in any letter case and come back lower-case, while the column vtl_salesfix
    // is left alone.
    EXPECT_EQ(vtl::proformaTables(QStringLiteral("select VTL_SALES_MAST.num from vtl_sales_mast, Vtl_Sales_det "
                                                      "where vtl_salesfix=1")),
              QStringLiteral("select vtl_prof_MAST.num from vtl_prof_mast, vtl_prof_det where vtl_salesfix=1"));
}

// A caption, an edit, a second caption and a button: captions take their text's width,
// gaps follow the row, and a row without its middle part closes up.
TEST(RowLayout, EachControlFollowsTheOneBeforeIt)
{
    QWidget box;
    auto *caption = new QLabel(QStringLiteral("Quantity:"), &box);
    auto *field = new QLineEdit(&box);
    auto *price = new QLabel(QStringLiteral("A much longer caption:"), &box);
    auto *button = new QPushButton(QStringLiteral("Add"), &box);
    // Only the first control's x is kept; the others start at 0 so the test sees them moved.
    caption->setGeometry(12, 20, 5, 24);
    field->setGeometry(0, 20, 80, 24);
    price->setGeometry(0, 20, 5, 24);
    button->setGeometry(0, 22, 90, 24);

    document::layOutRow({{caption}, {field, 5}, {price, 10}, {button, 10}});

    EXPECT_EQ(caption->x(), 12);
    EXPECT_EQ(caption->width(), caption->sizeHint().width());
    EXPECT_EQ(caption->height(), 24);
    EXPECT_EQ(field->x(), 12 + caption->width() + 5);
    EXPECT_EQ(price->x(), field->x() + 80 + 10);
    EXPECT_GT(price->width(), caption->width());
    EXPECT_EQ(button->x(), price->x() + price->width() + 10);
    EXPECT_EQ(button->y(), 22);
    EXPECT_EQ(button->width(), 90);

    // Without the price caption, the button's gap is measured from the edit.
    document::layOutRow({{caption}, {field, 5}, {button, 10}});
    EXPECT_EQ(button->x(), field->x() + 80 + 10);
}

} // namespace
