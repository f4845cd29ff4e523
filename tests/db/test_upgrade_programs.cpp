#include "common/app/suitedatabase.h"
#include "tests/db/test_upgrade_support.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace upgradetest;

namespace {

// A module as the main program starts it: its name and the tail after the setscript.
struct ProgramCase
{
    const char *program;
    const char *tail;
};

const ProgramCase programs[] = {
    {"receipt", " -t 1"}, {"receiptfix", " -t 1"}, {"sales", " -t 0"},   {"salesfix", " -t 0"},
    {"protocol", " -t 0"}, {"printdock", " -i 0 -a 1"}, {"listdesk", " -i 1"}, {"orders", ""},
    {"payments", ""},      {"expenses", ""},          {"rights", ""},          {"reportdesk", " -s 401 -e 1"},
    {"analyzes", ""}};

// Every module program as a process of its own, started on a database of another schema
// version: each writes the message it shows to its standard error, and none changes the
// database (receipt's triggers, analyzes' tables).
TEST_P(ProgramOnOtherSchema, EveryProgramShowsTheMessage)
{
    std::array<std::unique_ptr<QProcess>, std::size(programs)> processes;
    for (std::size_t i = 0; i < std::size(programs); ++i) {
        processes[i] = std::make_unique<QProcess>();
        processes[i]->setWorkingDirectory(folder.path());
        processes[i]->start(QDir(qEnvironmentVariable("VTL_PROGRAM_DIR")).filePath(QString::fromLatin1(programs[i].program)),
                            startArguments(QString::fromLatin1(programs[i].program), database,
                                           QString::fromLatin1(programs[i].tail)));
    }
    for (std::size_t i = 0; i < std::size(programs); ++i) {
        QProcess &process = *processes[i];
        SCOPED_TRACE(programs[i].program);
        ASSERT_TRUE(process.waitForStarted(10000));
        QString seen;
        const QDeadlineTimer deadline(60000);
        while (!seen.contains(QLatin1String("The database holds schema version")) && !deadline.hasExpired() &&
               process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            seen += QString::fromUtf8(process.readAllStandardError());
        }
        const QString message = seen.mid(seen.indexOf(QLatin1String("The database holds schema version"))).section(u'\n', 0, 0);
        expectOneMessage({message});
        process.kill();
        process.waitForFinished(10000);
    }
    EXPECT_EQ(schemaOf(database.connection()), schemaBefore);
}

// Without a config.ini the programs run in English.
INSTANTIATE_TEST_SUITE_P(Versions, ProgramOnOtherSchema, ::testing::Values(mismatches[0], mismatches[2]),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
