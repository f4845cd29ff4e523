#include "common/translation.h"
#include "reports/analyzes/tmainform.h"
#include "tests/db/test_upgrade_support.h"
#include "tests/support/guimessagerecorder.h"

using namespace upgradetest;

namespace {

// analyzes adds its missing default analyses and compares its archive triggers at every start:
// on a schema of another version it shows why it cannot go on, before any of that, and touches
// nothing.
TEST_P(ProgramOnOtherSchema, AnalyzesShowsItsMessageAndOpensNothingElse)
{
    vtl::setProgramName(QStringLiteral("analyzes"));
    {
        vtl::test::MessageRecorder messages;
        analyzes::TMainForm window(QString::fromLatin1(GetParam().lang), startArguments(QStringLiteral("analyzes"), database),
                                   folder.path());
        expectOneMessage(messages.errors());
        EXPECT_FALSE(window.MySQL51.isOpen());
    }
    EXPECT_EQ(schemaOf(database.connection()), schemaBefore);
    vtl::loadtranslation(QStringLiteral("en"));
}

INSTANTIATE_TEST_SUITE_P(Versions, ProgramOnOtherSchema, ::testing::ValuesIn(mismatches),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
