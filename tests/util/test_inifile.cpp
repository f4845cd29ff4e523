/*
 * Checks IniFile and the helpers built on it. These cover lookups that ignore case and fall back
 * to defaults, writes that reread the file so other writers' changes survive, createDefaultConfig,
 * and errors that name the file. They also cover parseBool with readBool and writeBool, and
 * moveConnectionValue, which moves plain [SERVER] values to enciphered keys prefixed with 'e'. The
 * SettingsFile fixture gives each test its own temporary folder, plus helpers to put and read raw
 * file bytes.
 */
#include "common/cipher.h"
#include "common/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The temporary folder and everything in it are removed when the fixture is destroyed at the end
// of each test.
class SettingsFile : public ::testing::Test
{
protected:
    QString path(const QString &name = "config.ini") const { return folder.filePath(name); }

    // Replaces the whole file. A failed open stops only this helper, because ASSERT_TRUE returns
    // from the void function, not from the test.
    void put(const QByteArray &text, const QString &name = "config.ini") const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray contents(const QString &name = "config.ini") const
    {
        QFile file(path(name));
        // A file that cannot be opened reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

TEST_F(SettingsFile, MatchesSectionsAndKeysWithoutRegardToCase)
{
    // The file uses CRLF line ends and lowercase or mixed-case names, while every lookup below
    // uses a different case.
    put("[server]\r\nip=10.0.0.1\r\nDatabase=shop\r\nport=\r\n[General]\r\nLANGUAGE=bg\r\n");
    const vtl::IniFile ini(path());
    EXPECT_EQ(ini.read("SERVER", "IP", "127.0.0.1"), "10.0.0.1");
    EXPECT_EQ(ini.read("SERVER", "DATABASE", "vtl"), "shop");
    EXPECT_EQ(ini.read("GENERAL", "language", "en"), "bg");
    EXPECT_EQ(ini.read("SERVER", "port", "3307"), "") << "an empty present key reads as empty";
    EXPECT_EQ(ini.read("SERVER", "USER", "root"), "root");
    EXPECT_EQ(ini.read("OPTIONS", "monthly", "1"), "1");
}

TEST_F(SettingsFile, AMissingFileReadsDefaults)
{
    EXPECT_EQ(vtl::IniFile(path("absent.ini")).read("LOGIN", "user", "x"), "x");
    // Reading a missing file neither throws nor creates it.
    EXPECT_FALSE(QFile::exists(path("absent.ini")));
}

TEST_F(SettingsFile, AWriteChangesOnlyItsKeyInTheFilesCurrentState)
{
    put("; shared settings\n[SERVER]\nip=10.0.0.1\nport=3307\n[ANALYZES]\nchart1=5\n");
    // mine is opened before the other writes, so its write below must reread the file to keep the
    // OPTIONS and Wizard sections.
    const vtl::IniFile mine(path());
    EXPECT_EQ(mine.read("SERVER", "port"), "3307");
    // Another window or program writes meanwhile.
    vtl::IniFile(path()).write("OPTIONS", "monthly", "0");
    put(contents() + "[Wizard]\nShow=0\n");
    mine.write("Server", "IP", QString::fromUtf8("хост"));
    // The expected text shows the layout a write produces: sections separated by two blank lines
    // and the leading comment kept. Section and key names keep the file's case while only the
    // value changes, and the new value is stored as UTF-8.
    const QByteArray expected = QString::fromUtf8("; shared settings\n\n\n[SERVER]\nip=хост\nport=3307\n\n\n"
                                                  "[ANALYZES]\nchart1=5\n\n\n[OPTIONS]\nmonthly=0\n\n\n"
                                                  "[Wizard]\nShow=0\n")
                                    .toUtf8();
    EXPECT_EQ(contents().toStdString(), expected.toStdString());
    // Writing again keeps the layout as it is.
    mine.write("SERVER", "port", "3307");
    EXPECT_EQ(contents().toStdString(), expected.toStdString());
    EXPECT_EQ(mine.read("SERVER", "ip"), QString::fromUtf8("хост"));
}

TEST_F(SettingsFile, ANewConfigHoldsTheSixDefaultKeysInOrder)
{
    // Returns true when it creates the file; the keys must appear in exactly this order and case.
    EXPECT_TRUE(vtl::createDefaultConfig(path()));
    EXPECT_EQ(contents().toStdString(), "[SERVER]\nIP=127.0.0.1\nport=3307\nuser=root\npass=\ndatabase=vtl\n\n\n"
                                       "[GENERAL]\nlanguage=en\n");
}

TEST_F(SettingsFile, AnExistingConfigIsLeftAsItIs)
{
    put("[SERVER]\nIP=\n");
    // An existing file makes it return false and stay untouched, even when keys are missing.
    EXPECT_FALSE(vtl::createDefaultConfig(path()));
    EXPECT_EQ(contents(), "[SERVER]\nIP=\n");
}

TEST_F(SettingsFile, FailedWritesAndReadsThrowWithTheFileName)
{
    // A missing parent folder makes writes and createDefaultConfig throw. A folder bearing the
    // file's name makes writes throw with that name in the message, and makes reads throw too,
    // unlike a missing file.
    const vtl::IniFile nowhere(path("missing-folder/config.ini"));
    EXPECT_THROW(nowhere.write("SERVER", "IP", "x"), std::runtime_error);
    EXPECT_THROW(vtl::createDefaultConfig(path("missing-folder/config.ini")), std::runtime_error);
    QDir(folder.path()).mkdir("folder.ini");
    const vtl::IniFile folderNamed(path("folder.ini"));
    try {
        folderNamed.write("SERVER", "IP", "x");
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("folder.ini"), std::string::npos) << e.what();
    }
    EXPECT_THROW(folderNamed.read("SERVER", "IP"), std::runtime_error);
}

struct BoolCase { const char *text; bool value; };

class TrueFalseText : public ::testing::TestWithParam<BoolCase> {};

TEST_P(TrueFalseText, Reads)
{
    EXPECT_EQ(vtl::parseBool(GetParam().text), GetParam().value) << GetParam().text;
}

// Any number other than zero reads as true, including -1, 2 and 0.5. Zero in any numeric form is
// false, true and false match in any case, and surrounding blanks are trimmed.
INSTANTIATE_TEST_SUITE_P(Cases, TrueFalseText, ::testing::Values(
    BoolCase{"1", true}, BoolCase{"-1", true}, BoolCase{"2", true}, BoolCase{"0.5", true},
    BoolCase{"true", true}, BoolCase{"TRUE", true}, BoolCase{"True", true},
    BoolCase{"0", false}, BoolCase{"-0", false}, BoolCase{"0.0", false},
    BoolCase{"false", false}, BoolCase{"FALSE", false}, BoolCase{" 0 ", false}));

TEST(TrueFalseText, AnythingElseIsAConversionError)
{
    // Empty text, other words, a comma decimal, hex, nan and inf all throw, with the text quoted
    // in the message.
    for (const char *text : {"", "yes", "no", "on", "t", "1,0", "0x1", "nan", "inf", "truex"}) {
        try {
            vtl::parseBool(text);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), "\"" + std::string(text) + "\" is not a valid boolean value");
        }
    }
}

// readBool returns the default only when the key is absent; an empty or unreadable value throws.
// writeBool stores true as -1, and section and key names match in any case.
TEST_F(SettingsFile, BooleansReadWithTheirDefaultAndWriteAsMinusOneOrZero)
{
    const vtl::IniFile ini(path());
    EXPECT_TRUE(ini.readBool("Wizard", "Show", true));
    ini.writeBool("Wizard", "Show", false);
    EXPECT_FALSE(ini.readBool("wizard", "show", true));
    ini.writeBool("Wizard", "Show", true);
    EXPECT_EQ(ini.read("Wizard", "Show"), "-1");
    EXPECT_TRUE(ini.readBool("Wizard", "Show", false));
    ini.write("Wizard", "Show", "maybe");
    EXPECT_THROW(ini.readBool("Wizard", "Show", true), std::runtime_error);
    ini.write("Wizard", "Show", "");
    EXPECT_THROW(ini.readBool("Wizard", "Show", true), std::runtime_error);
}

// One move case: the starting file, the key and default passed in, and the value returned. The
// last two fields hold what the plain key and the deciphered 'e' key contain afterwards.
struct MoveCase
{
    const char *file;
    const char *key;
    const char *defaultValue;
    const char *used;
    const char *plainAfter;     // nullptr: absent
    const char *encipheredAfter; // deciphered value, nullptr: absent
};

class ConnectionValueMove : public SettingsFile, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ConnectionValueMove, MovesAPlainValueToItsEncipheredKey)
{
    const MoveCase &c = GetParam();
    put(QByteArray(c.file).replace("ENC(db)", vtl::encrypt("db").toLatin1()));
    const vtl::IniFile ini(path());
    EXPECT_EQ(vtl::moveConnectionValue(ini, c.key, c.defaultValue), c.used);
    const QString absent = QStringLiteral("<absent>");
    EXPECT_EQ(ini.read("SERVER", c.key, absent), c.plainAfter ? c.plainAfter : absent);
    const QString enciphered = ini.read("SERVER", QString("e") + c.key, absent);
    // The 'e' key holds cipher text, so it is deciphered before comparing.
    EXPECT_EQ(enciphered == absent ? absent : vtl::decrypt(enciphered), c.encipheredAfter ? c.encipheredAfter : absent);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionValueMove, ::testing::Values(
    MoveCase{"[SERVER]\nIP=10.1.1.1\n", "IP", "127.0.0.1", "10.1.1.1", "", "10.1.1.1"},
    MoveCase{"[SERVER]\nIP=\neIP=ENC(db)\n", "IP", "127.0.0.1", "db", "", "db"},
    MoveCase{"[SERVER]\neIP=ENC(db)\n", "IP", "127.0.0.1", "127.0.0.1", "", "127.0.0.1"},
    MoveCase{"[server]\nuser=admin\neuser=ENC(db)\n", "USER", "root", "admin", "", "admin"},
    MoveCase{"[SERVER]\nPASS=\n", "PASS", "", "", "", nullptr},
    MoveCase{"[SERVER]\n", "PASS", "", "", nullptr, nullptr},
    MoveCase{"[SERVER]\nePASS=ENC(db)\n", "PASS", "", "db", nullptr, "db"}));

} // namespace
