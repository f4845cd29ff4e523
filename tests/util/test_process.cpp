/*
 * Tests starting programs as detached processes from the current folder. Each test works in a
 * temporary folder where a shell-script probe writes its working folder, LANG and arguments to
 * out.txt. Tests then poll for that file. They cover splitting a command line, passing an argument
 * list with an extra environment variable, the errors thrown when a start is refused,
 * programExists, and the ProcessRecorder that captures command lines instead of starting them.
 */
#include "common/commandline.h"
#include "common/process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Works in a folder of its own that holds a program writing its folder, arguments and
// LANG to a file, so a test sees what a started module would receive.
class ProcessStart : public ::testing::Test
{
protected:
    // The probe writes to out.tmp and then renames it, so out.txt appears only when complete and
    // the poll never reads half a file.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        writeProgram("probe", "#!/bin/sh\n{ pwd; echo \"$LANG\"; for a in \"$@\"; do echo \"[$a]\"; done; } > out.tmp\n"
                              "mv out.tmp out.txt\n");
    }
    void TearDown() override { QDir::setCurrent(previous); }

    // executableName turns the bare name into the platform's program file name, so
    // startDetached("probe") finds the script. Passing executable = false leaves a file the system
    // must refuse to run.
    void writeProgram(const QString &name, const QByteArray &text, bool executable = true)
    {
        QFile file(vtl::executableName(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // Polls every 10 ms for up to 30 seconds. If the program never writes, an empty array is
    // returned, and the comparison fails instead of hanging.
    QByteArray waitForOutput()
    {
        QDeadlineTimer deadline(30000);
        while (!QFile::exists("out.txt") && !deadline.hasExpired())
            QThread::msleep(10);
        QFile file("out.txt");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString previous;
};

// The probe echoes each argument in brackets. The output shows repeated blanks collapsed, the
// quoted "two words" kept as one argument, LANG inherited, and the working folder equal to the
// current one.
TEST_F(ProcessStart, StartsTheProgramOfTheCurrentFolderWithItsArguments)
{
    qputenv("LANG", "bg");
    vtl::startDetached("probe  -d vtl -p  -h \"two words\" -o 3307");
    EXPECT_EQ(waitForOutput(), QDir::current().canonicalPath().toUtf8() + "\nbg\n[-d]\n[vtl]\n[-p]\n[-h]\n"
                                                                         "[two words]\n[-o]\n[3307]\n");
}

// With a list, quote characters and an empty argument reach the program unchanged. The variable
// given for the child is never set in this test process.
TEST_F(ProcessStart, AnArgumentListPassesUnchangedAndTheExtraVariableReachesOnlyThatProcess)
{
    qunsetenv("VTL_PROBE_SECRET");
    writeProgram("probe", "#!/bin/sh\n{ echo \"$VTL_PROBE_SECRET\"; for a in \"$@\"; do echo \"[$a]\"; done; } > out.tmp\n"
                          "mv out.tmp out.txt\n");
    vtl::startDetached("probe", {"--result-file=/my backups/a\" b.sql", ""}, {{"VTL_PROBE_SECRET", "s3 cret"}});
    EXPECT_EQ(waitForOutput(), "s3 cret\n[--result-file=/my backups/a\" b.sql]\n[]\n");
    EXPECT_FALSE(qEnvironmentVariableIsSet("VTL_PROBE_SECRET"));
}

// The non-executable file must give the system's "Permission denied" text. A missing program and
// an all-blank line must also throw.
TEST_F(ProcessStart, ARefusedStartThrowsTheSystemsMessage)
{
    writeProgram("plain", "not a program", false);
    try {
        vtl::startDetached("plain -x 1");
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
    }
    EXPECT_THROW(vtl::startDetached("no-such-program-here -x 1"), std::runtime_error);
    EXPECT_THROW(vtl::startDetached("   "), std::runtime_error);
}

// A folder named like a program does not count as one.
TEST_F(ProcessStart, ProgramExistsOnlyInTheCurrentFolder)
{
    EXPECT_TRUE(vtl::programExists("probe"));
    EXPECT_FALSE(vtl::programExists("protocol"));
    QDir().mkdir("sales");
    EXPECT_FALSE(vtl::programExists("sales"));
}

// Recorders nest. While the inner one lives it takes the lines. After it is destroyed, the outer
// one takes them, and once both are gone a real start happens again.
TEST_F(ProcessStart, TheRecorderKeepsTheLinesAndStartsNothing)
{
    {
        vtl::ProcessRecorder outer;
        {
            vtl::ProcessRecorder recorder;
            vtl::startDetached("probe  -i 1");
            vtl::startDetached("probe  -i 1");
            EXPECT_EQ(recorder.commandLines(), QStringList({"probe  -i 1", "probe  -i 1"}));
        }
        vtl::startDetached("missing  -x");
        EXPECT_EQ(outer.commandLines(), QStringList{"missing  -x"});
    }
    // The pause gives any probe started by mistake time to write out.txt before its absence is
    // checked.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists("out.txt"));
    vtl::startDetached("probe  -i 2");
    EXPECT_TRUE(waitForOutput().endsWith("[-i]\n[2]\n"));
}

} // namespace
