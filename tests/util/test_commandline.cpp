/*
 * Checks how the modules' start lines are put together and read back. connectionargs enciphers
 * user, password and host while the database name and port stay plain. The small builder functions
 * each add one piece, and the expected strings fix every blank between them. On the sending side,
 * setscriptText and setscript produce quoted user-variable assignments. On the receiving side,
 * setscriptStatements and readSetscript let through only whole "set @name:=integer;" statements.
 * Lines are split again with splitCommandLine and read with option, to show both sides agree.
 */
#include "common/cipher.h"
#include "common/commandline.h"
#include "common/options.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vtl::encrypt;

// Shared pieces for the expected lines: C is a full set of connection arguments and S an
// enciphered script for user 7. Both are built during static initialization, before any test runs.
const QString C = vtl::connectionargs("vtl", "root", "secret", "127.0.0.1", 3307);
const QString S = vtl::setscript({{"user", 7}});

TEST(Connectionargs, EnciphersUserPasswordAndHost)
{
    // This equality holds only because encrypt returns the same text each time it is given the
    // same input.
    EXPECT_EQ(C, "-d vtl -u " + encrypt("root") + " -p " + encrypt("secret") + " -h " + encrypt("127.0.0.1")
                     + " -o 3307");
}

TEST(Connectionargs, EmptyPasswordLeavesTheOptionWithoutValue)
{
    const QString args = vtl::connectionargs("vtl", "root", "", "db.example", 3306);
    // encrypt("") is empty, so the line holds two blanks between -p and -h. option must still read
    // -p as empty instead of taking -h as its value.
    EXPECT_TRUE(args.contains(" -p  -h ")) << args.toStdString();
    const QStringList arguments = vtl::splitCommandLine(args);
    EXPECT_EQ(vtl::option('p', "pass", arguments), "");
    EXPECT_EQ(vtl::decrypt(vtl::option('h', "host", arguments)), "db.example");
    EXPECT_EQ(vtl::option('o', "port", arguments), "3306");
}

// A database name goes on into printlines as one plain value.
TEST(Connectionargs, ADatabaseNameIsLettersDigitsAndUnderscores)
{
    // The longest accepted name has 64 characters, a letter and 63 digits, and the refused one
    // below adds one more digit for 65. Names are refused when empty, when they hold a blank, tab,
    // quote or hyphen, or when they start with '-'.
    for (const char *name : {"vtl", "Shop_2024", "_", "a123456789012345678901234567890123456789012345678901234567890123"})
        EXPECT_TRUE(vtl::isDatabaseName(QString::fromLatin1(name))) << name;
    for (const char *name : {"", "vtl -i 99", "-q", "vtl\"x", "my-shop", "vtl\t", "\"vtl\"",
                             "a1234567890123456789012345678901234567890123456789012345678901234"})
        EXPECT_FALSE(vtl::isDatabaseName(QString::fromLatin1(name))) << name;
}

struct LineCase { QString built; QString expected; };

class StartLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(StartLine, JoinsThePiecesWithoutFurtherBlanks)
{
    EXPECT_EQ(GetParam().built.toStdString(), GetParam().expected.toStdString());
}

// startlineHead puts two blanks after the module name, and C starts with no blank, while each
// option piece starts with one. proformaTail and wastageTail leave two blanks before -t, and
// installerLine ends in a blank.
INSTANTIATE_TEST_SUITE_P(Cases, StartLine, ::testing::Values(
    LineCase{vtl::startlineHead("receipt") + C + vtl::scriptOption(S) + vtl::typeTail(0),
             "receipt  " + C + " -q " + S + " -t 0"},
    LineCase{vtl::startlineHead("salesfix") + C + vtl::userOption(7) + vtl::scriptOption(S) + vtl::proformaTail()
                 + vtl::typeTail(3),
             "salesfix  " + C + " -l 7 -q " + S + " -y prof  -t 3"},
    LineCase{vtl::startlineHead("sales") + C + vtl::userOption(7) + vtl::scriptOption(S) + vtl::wastageTail()
                 + vtl::typeTail(6),
             "sales  " + C + " -l 7 -q " + S + " -y loss  -t 6"},
    LineCase{vtl::startlineHead("payments") + vtl::paymentsMadeLead() + C + vtl::scriptOption(S),
             "payments  -i d " + C + " -q " + S},
    LineCase{vtl::startlineHead("listdesk") + C + vtl::scriptOption(S) + vtl::listTail(12),
             "listdesk  " + C + " -q " + S + " -i 12"},
    LineCase{vtl::startlineHead("reportdesk") + C + vtl::scriptOption(S) + vtl::reportTail(7),
             "reportdesk  " + C + " -q " + S + " -s 7 -e 1"},
    LineCase{vtl::installerLine(), "Vantorel_installer  -x 1 "},
    LineCase{vtl::printline(C, 42, S), "printdock  " + C + " -i 42 -a 1 -q " + S}));

TEST(StartLine, ThePaymentsMadeLineStillReadsItsOptions)
{
    // mid(1) drops the module name so option sees only arguments. The leading "-i d" must not hide
    // -d, -q or the options after it.
    const QStringList arguments =
        vtl::splitCommandLine(vtl::startlineHead("payments") + vtl::paymentsMadeLead() + C + vtl::scriptOption(S))
            .mid(1);
    EXPECT_EQ(vtl::option('i', "item", arguments), "d");
    EXPECT_EQ(vtl::option('d', "db", arguments), "vtl");
    // The statements come back without their closing semicolons.
    EXPECT_EQ(vtl::readSetscript(vtl::option('q', "query", arguments)), QStringList{"set @user:=7"});
}

TEST(Setscript, WrapsTheStatementsInDoubleQuotes)
{
    // Each pair becomes "set @name:=value;" in the order given, and the whole text is wrapped in
    // one pair of double quotes. setscript returns the enciphered form of that text.
    EXPECT_EQ(vtl::setscriptText({{"user", 0}}), "\"set @user:=0;\"");
    EXPECT_EQ(vtl::setscriptText({{"num", 15}, {"typ", 2}}), "\"set @num:=15;set @typ:=2;\"");
    EXPECT_EQ(vtl::decrypt(vtl::setscript({{"idcp", 31}})), "\"set @idcp:=31;\"");
}

TEST(Setscript, RefusesNamesThatAreNotLetters)
{
    // A name must be one or more letters: punctuation, a digit or an empty name throws, and so
    // does an empty list.
    EXPECT_THROW(vtl::setscriptText({}), std::invalid_argument);
    EXPECT_THROW(vtl::setscriptText({{"user;drop", 1}}), std::invalid_argument);
    EXPECT_THROW(vtl::setscriptText({{"", 1}}), std::invalid_argument);
    EXPECT_THROW(vtl::setscriptText({{"u1", 1}}), std::invalid_argument);
}

struct ScriptCase { const char *plain; std::optional<QStringList> statements; };

class SetscriptCheck : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(SetscriptCheck, AcceptsOnlyIntegerAssignmentsToUserVariables)
{
    EXPECT_EQ(vtl::setscriptStatements(GetParam().plain), GetParam().statements) << GetParam().plain;
}

// Accepted: one or more statements, each exactly "set @letters:=integer;" with only the single
// blank after set, the keyword in any case, an optional '-', and a value within signed 64 bits
// (9223372036854775807 passes, one more fails). Refused: quotes, comments, '+', decimals,
// exponents, hex, other variables, '=' without ':', an underscore, extra blanks, an empty
// statement, a missing last ';' or a line break.
INSTANTIATE_TEST_SUITE_P(Cases, SetscriptCheck, ::testing::Values(
    ScriptCase{"set @user:=1;", QStringList{"set @user:=1"}},
    ScriptCase{"set @num:=15;set @typ:=2;", QStringList{"set @num:=15", "set @typ:=2"}},
    ScriptCase{"set @idcp:=0;", QStringList{"set @idcp:=0"}},
    ScriptCase{"SET @User:=3;", QStringList{"SET @User:=3"}},
    ScriptCase{"set @user:=-1;", QStringList{"set @user:=-1"}},
    ScriptCase{"set @user:=9223372036854775807;", QStringList{"set @user:=9223372036854775807"}},
    ScriptCase{"", std::nullopt},
    ScriptCase{"set @user:=1;drop table x;", std::nullopt},
    ScriptCase{"set @user:=1 or 1;", std::nullopt},
    ScriptCase{"set @user:=1", std::nullopt},
    ScriptCase{"set @user:='1';", std::nullopt},
    ScriptCase{"set @user:=\"1\";", std::nullopt},
    ScriptCase{"set @user:=1;-- x", std::nullopt},
    ScriptCase{"set @user:=1;#", std::nullopt},
    ScriptCase{"set @user:=/*x*/1;", std::nullopt},
    ScriptCase{"set @user:=1.5;", std::nullopt},
    ScriptCase{"set @user:=1e3;", std::nullopt},
    ScriptCase{"set @user:=+1;", std::nullopt},
    ScriptCase{"set @user:=0x10;", std::nullopt},
    ScriptCase{"set @user:=;", std::nullopt},
    ScriptCase{"set @user:=@pass;", std::nullopt},
    ScriptCase{"set @user:=9223372036854775808;", std::nullopt},
    ScriptCase{"set @us_er:=1;", std::nullopt},
    ScriptCase{"set @@global.x:=1;", std::nullopt},
    ScriptCase{"set @user=1;", std::nullopt},
    ScriptCase{"set  @user:=1;", std::nullopt},
    ScriptCase{" set @user:=1;", std::nullopt},
    ScriptCase{"set @user:=1; ", std::nullopt},
    ScriptCase{"set @user:=1;;", std::nullopt},
    ScriptCase{"select 1;", std::nullopt},
    ScriptCase{"set @user:=1;\nset @num:=2;", std::nullopt}));

TEST(Setscript, TheReceiverDeciphersRemovesQuotesAndChecks)
{
    // readSetscript deciphers, removes the quotes and runs the same check, returning the
    // statements in order.
    EXPECT_EQ(vtl::readSetscript(vtl::setscript({{"num", 5}, {"typ", 0}})),
              (QStringList{"set @num:=5", "set @typ:=0"}));
    // The doubled quote inside the value is removed as well, so the check sees "set @user:=1;". A
    // second statement that is not an assignment refuses the whole script.
    EXPECT_EQ(vtl::readSetscript(encrypt("\"set @user:=\"\"1;\"")), QStringList{"set @user:=1"});
    EXPECT_EQ(vtl::readSetscript(encrypt("\"set @user:=1;drop table x;\"")), std::nullopt);
    // Empty text and text that does not decipher give nullopt rather than throwing.
    EXPECT_EQ(vtl::readSetscript(""), std::nullopt);
    EXPECT_EQ(vtl::readSetscript("not enciphered"), std::nullopt);
}

TEST(Setscript, CheckSurvivesRandomText)
{
    QRandomGenerator random(3101);
    // The alphabet mixes the characters of valid scripts with quotes, '#', '/' and '*', so random
    // draws sometimes pass the check and sometimes fail it.
    const QString alphabet = QStringLiteral("set @user:=-0123456789;\"' /*#SET@x");
    for (int round = 0; round < 20000; ++round) {
        QString text;
        for (int i = random.bounded(40); i > 0; --i)
            text += alphabet[random.bounded(alphabet.size())];
        if (const auto statements = vtl::setscriptStatements(text)) {
            // Whatever is accepted must rebuild to exactly the input when joined with ';', and
            // must hold none of the refused characters.
            EXPECT_EQ(statements->join(';') + ';', text);
            EXPECT_FALSE(text.contains('\'') || text.contains('"') || text.contains('#') || text.contains('/'));
        }
        // Random bytes go straight to readSetscript; only the absence of a crash is checked.
        QByteArray bytes(random.bounded(64), Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        (void)vtl::readSetscript(QString::fromLatin1(bytes));
    }
}

} // namespace
