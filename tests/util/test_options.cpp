/*
 * Tests how command-line text is split into arguments and how one option's value is read from
 * them. Splitting breaks at blanks and tabs outside double quotes and drops the quote marks. The
 * option tests then feed the split lists to vtl::option with a short letter and a long name. A
 * random run checks that the value returned is always text that appeared in the line.
 */
#include "common/options.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

struct OptionCase { const char *commandLine; const char *expected; };

class DatabaseOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(DatabaseOption, ReadsShortBeforeLongAndTheLastOccurrence)
{
    // The cases pass through the same splitting as real command lines, so quoting and repeated
    // blanks behave here as they would in use.
    const QStringList arguments = vtl::splitCommandLine(GetParam().commandLine);
    EXPECT_EQ(vtl::option('d', "db", arguments).toStdString(), GetParam().expected) << GetParam().commandLine;
}

// The expectations show these rules: a short -d wins over any --db, wherever it stands; among
// repeats the last one wins; a following token that starts with a dash is no value. For example,
// "-d a --db=b -d c" reads "c", and "-d -u x" reads "".
INSTANTIATE_TEST_SUITE_P(Cases, DatabaseOption, ::testing::Values(
    OptionCase{"-d a --db=b -d c", "c"},
    OptionCase{"--db=b", "b"},
    OptionCase{"-d -u x", ""},
    OptionCase{"--db", ""},
    OptionCase{"", ""},
    OptionCase{"-d", ""},
    OptionCase{"-d vtl", "vtl"},
    OptionCase{"--db=b -d a", "a"},
    OptionCase{"-d a --db=b", "a"},
    OptionCase{"--db=a --db=b", "b"},
    OptionCase{"--db=x=y", "x=y"},
    OptionCase{"--db= -d", ""},
    OptionCase{"-D a", ""},
    OptionCase{"--DB=a", ""},
    OptionCase{"--dbx=a", ""},
    OptionCase{"-d=a", ""},
    OptionCase{"- d a", ""},
    OptionCase{"-db a", "a"},
    OptionCase{"-d \"my db\"", "my db"},
    OptionCase{"vtl -d", ""},
    OptionCase{"-u -d -p  -h x", ""},
    OptionCase{"-p  -d vtl -h x", "vtl"}));

TEST(Option, EmptyPasswordBetweenTwoOptionsReadsEmpty)
{
    // The double blank after -p does not become an empty argument, so -p is followed directly by
    // -h and its value reads empty. mid(1) drops the leading program name.
    const QStringList arguments = vtl::splitCommandLine("sales  -d vtl -u dXNlcg== -p  -h aG9zdA== -o 3307");
    EXPECT_EQ(vtl::option('p', "pass", arguments.mid(1)), "");
    EXPECT_EQ(vtl::option('h', "host", arguments.mid(1)), "aG9zdA==");
    EXPECT_EQ(vtl::option('o', "port", arguments.mid(1)), "3307");
}

struct SplitCase { const char *commandLine; QStringList arguments; };

class SplitCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, SplitsAtBlanksOutsideQuotes)
{
    EXPECT_EQ(vtl::splitCommandLine(GetParam().commandLine), GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitCommandLine, ::testing::Values(
    SplitCase{"", {}},
    SplitCase{"   ", {}},
    SplitCase{"sales  -d vtl", {"sales", "-d", "vtl"}},
    SplitCase{" a\tb ", {"a", "b"}},
    SplitCase{"a \"b c\" d", {"a", "b c", "d"}},
    SplitCase{"a \"\" b", {"a", "", "b"}},
    SplitCase{"x\"y z\"w", {"xy zw"}},
    SplitCase{"a \"open", {"a", "open"}}));

// The fixed seed makes every run produce the same 20000 lines. They are built from an alphabet of
// dashes, equals signs, option letters, blanks and a quote.
TEST(Option, SurvivesRandomArguments)
{
    QRandomGenerator random(1104);
    const QString alphabet = QStringLiteral("-=d db \"x");
    for (int round = 0; round < 20000; ++round) {
        QString line;
        for (int i = random.bounded(30); i > 0; --i)
            line += alphabet[random.bounded(alphabet.size())];
        const QString value = vtl::option('d', "db", vtl::splitCommandLine(line));
        // Removing the quotes first matches what splitting does to them. An empty result is
        // contained in any line and so always passes.
        EXPECT_TRUE(QString(line).remove('"').contains(value)) << line.toStdString();
    }
}

} // namespace
