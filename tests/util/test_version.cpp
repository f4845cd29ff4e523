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
    VersionCase{"2021.1.2.3", "20210102.3"},
    VersionCase{"1.2.3.45", "010203.45"}));

// The build gives this binary the FileVersion it expects (its own or the default).
TEST(VersionString, ComesFromTheRunningDeliverablesFileVersion)
{
    // VTL_EXPECTED_FILE_VERSION is supplied by the build, so the test binary's own FileVersion and
    // the formatted version string can both be checked against it.
    EXPECT_EQ(vtl::fileversion().toStdString(), VTL_EXPECTED_FILE_VERSION);
    EXPECT_EQ(vtl::getversionstring(), vtl::formatversionstring(VTL_EXPECTED_FILE_VERSION));
}
