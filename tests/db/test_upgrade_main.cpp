#include "common/seams/failure.h"
#include "common/translation.h"
#include "main/forms.h"
#include "main/startup.h"
#include "main/tloginform.h"
#include "tests/db/test_upgrade_support.h"
#include "tests/support/guimessagerecorder.h"

#include <QFile>

using namespace upgradetest;

namespace {

// The main program connects as its log-in form is made: on a schema of another version it
// shows the message in the configured language and asks to end before any window shows.
TEST_P(ProgramOnOtherSchema, TheMainProgramShowsItsMessageAndOpensNothingElse)
{
    vtl::setProgramName(QStringLiteral("Vantorel"));
    const vtl::db::ConnectionSettings s = database.settings();
    QFile config(folder.filePath(QStringLiteral("config.ini")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("[SERVER]\nIP=%1\nport=%2\nuser=%3\npass=%4\ndatabase=%5\n[GENERAL]\nlanguage=%6\n"
                                "[Wizard]\nShow=0\n")
                     .arg(s.host)
                     .arg(s.port)
                     .arg(s.user, s.password, s.database, QString::fromLatin1(GetParam().lang))
                     .toUtf8());
    config.close();
    {
        vtl::test::MessageRecorder messages;
        vantorel::startup(folder.path());
        expectOneMessage(messages.errors());
        EXPECT_TRUE(vtl::fatalErrorShown());
        EXPECT_FALSE(vantorel::LoginForm->MySQL51->isOpen());
        EXPECT_FALSE(vantorel::LoginForm->isVisible());
        vantorel::destroyForms();
    }
    EXPECT_EQ(schemaOf(database.connection()), schemaBefore);
    vtl::loadtranslation(QStringLiteral("en"));
}

INSTANTIATE_TEST_SUITE_P(Versions, ProgramOnOtherSchema, ::testing::ValuesIn(mismatches),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
