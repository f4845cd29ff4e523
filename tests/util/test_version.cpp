#include "common/version.h"

#include <gtest/gtest.h>

struct VersionCase { const char *fileVersion; const char *expected; };

class VersionString : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionString, PadsTheFirstThreePartsToTwoDigits)
{
    EXPECT_EQ(vtl::formatversionstring(GetParam().fileVersion).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionString, ::testing::Values(
    VersionCase{"20.12.18.0", "201218.0"},
    VersionCase{"20.9.14.1", "200914.1"},
    VersionCase{"2021.1.2.3", "20210102.3"}));
