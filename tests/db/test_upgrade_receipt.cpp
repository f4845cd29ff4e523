#include "common/commandline.h"
#include "common/translation.h"
#include "documents/receipt/tmainform.h"
#include "tests/db/test_upgrade_support.h"
#include "tests/support/guimessagerecorder.h"

using namespace upgradetest;

namespace {

// receipt compares its stock triggers with the database's at every start: on a schema of
// another version it shows why it cannot go on, before any of that, and changes nothing.
TEST_P(ProgramOnOtherSchema, ReceiptShowsItsMessageAndOpensNothingElse)
{
    vtl::setProgramName(QStringLiteral("receipt"));
    vtl::loadtranslation(QString::fromLatin1(GetParam().lang));
    {
        vtl::test::MessageRecorder messages;
        receipt::TMainForm window(QString::fromLatin1(GetParam().lang), startArguments(QStringLiteral("receipt"), database, vtl::typeTail(0)));
        expectOneMessage(messages.errors());
        EXPECT_FALSE(window.MySQL51.isOpen());
    }
    EXPECT_EQ(schemaOf(database.connection()), schemaBefore);
    vtl::loadtranslation(QStringLiteral("en"));
}

INSTANTIATE_TEST_SUITE_P(Versions, ProgramOnOtherSchema, ::testing::ValuesIn(mismatches),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
