// Connection values from a start line or config.ini that cannot be right are refused with a
// message naming the value and where it came from, instead of reaching the server cut to
// 16 bits or as deciphered noise.
#include "common/app/moduleconnection.h"
#include "common/cipher.h"
#include "common/commandline.h"
#include "common/inifile.h"
#include "common/options.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// One refusal case, shared by the start-line and config.ini suites. The label also names each
// generated test, through the lambda passed to each suite.
struct BadValue
{
    const char *label;
    /// The option of the start line, or the key of config.ini's [SERVER].
    const char *name;
    QString value;
    /// The message, or empty when the value is taken.
    QString message;
};

// Lets gtest print a case by its label alone, instead of dumping the QString members when a test
// fails.
void PrintTo(const BadValue &c, std::ostream *out)
{
    *out << c.label;
}

// Runs the reader and returns the message of any std::runtime_error it throws, or an empty string
// when it returns normally. Any other exception escapes and fails the test.
QString refusal(const std::function<void()> &read)
{
    try {
        read();
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// %1 is filled with the option letter of each cipher case.
const QString badCipherStart = QStringLiteral("The value of the start line's option -%1 is not valid cipher text.");

class StartLineValue : public ::testing::TestWithParam<BadValue>
{
};

TEST_P(StartLineValue, IsRefusedNamingTheOption)
{
    const BadValue &c = GetParam();
    // A valid argument list is built first. Then the value after the case's option is overwritten
    // with the raw case value, not enciphered, so plain text reaches the cipher check as it would
    // from a hand-written line.
    QStringList arguments = vtl::splitCommandLine(vtl::connectionargs("vtl", "root", "secret", "127.0.0.1", 3307));
    arguments[arguments.indexOf(u'-' + QString::fromLatin1(c.name)) + 1] = c.value;
    vtl::db::ConnectionSettings settings;
    EXPECT_EQ(refusal([&] { settings = vtl::moduleConnection(arguments); }), c.message);
    // Only accepted cases reach this line, and they are all port cases, so the parsed port must
    // equal the number given.
    if (c.message.isEmpty())
        EXPECT_EQ(settings.port, c.value.toInt());
}

// 68935 and 4294970695 both leave 3399 when cut to 16 bits (68935 - 65536, and 4294970695 -
// 65536²). In the cipher cases, "12345" encodes only 5 bytes, not a whole 8-byte block. The first
// 8 of the 12 characters for "secret" decode to 6 bytes. A control character inside the deciphered
// user is refused. One extra character after the host's padding is refused here, although plain
// decrypt ignores what follows the padding.
INSTANTIATE_TEST_SUITE_P(
    Values, StartLineValue,
    ::testing::Values(
        BadValue{"port_beyond_16_bits", "o", "68935", "\"68935\" is not a port number (1 to 65535): the start line's option -o."},
        BadValue{"port_beyond_32_bits", "o", "4294970695",
                 "\"4294970695\" is not a port number (1 to 65535): the start line's option -o."},
        BadValue{"port_0", "o", "0", "\"0\" is not a port number (1 to 65535): the start line's option -o."},
        BadValue{"port_one_beyond", "o", "65536", "\"65536\" is not a port number (1 to 65535): the start line's option -o."},
        BadValue{"port_no_number", "o", "33o7", "\"33o7\" is not a port number (1 to 65535): the start line's option -o."},
        BadValue{"port_lowest", "o", "1", ""},
        BadValue{"port_highest", "o", "65535", ""},
        BadValue{"user_plain_text", "u", "root", badCipherStart.arg(QStringLiteral("u"))},
        BadValue{"user_not_base64", "u", "r@@t!!", badCipherStart.arg(QStringLiteral("u"))},
        BadValue{"user_no_whole_block", "u", QString::fromLatin1(QByteArray("12345").toBase64()), badCipherStart.arg(QStringLiteral("u"))},
        BadValue{"user_control_character", "u", vtl::encrypt(QStringLiteral("ro\x01ot")), badCipherStart.arg(QStringLiteral("u"))},
        BadValue{"password_cut_short", "p", vtl::encrypt(QStringLiteral("secret")).left(8), badCipherStart.arg(QStringLiteral("p"))},
        BadValue{"host_two_values_joined", "h", vtl::encrypt(QStringLiteral("127.0.0.1")) + u'x', badCipherStart.arg(QStringLiteral("h"))}),
    [](const ::testing::TestParamInfo<BadValue> &info) { return std::string(info.param.label); });

// main reads the same values from config.ini: the port and the enciphered user, password and
// host of [SERVER].
class ConfigValue : public ::testing::TestWithParam<BadValue>
{
protected:
    // Each case makes the temporary folder the current directory, so any relative file access
    // lands inside it.
    void SetUp() override { QDir::setCurrent(folder.path()); }
    QTemporaryDir folder;
};

TEST_P(ConfigValue, IsRefusedNamingTheSetting)
{
    const BadValue &c = GetParam();
    const QString key = QString::fromLatin1(c.name);
    QFile file(folder.filePath(QStringLiteral("config.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file holds empty IP, USER and PASS and port=3307, then the case's key. For port cases
    // that is a second port line, and the expected messages show the later one is read.
    file.write(QStringLiteral("[SERVER]\nIP=\nUSER=\nPASS=\nport=3307\n%1=%2\n").arg(key, c.value).toUtf8());
    file.close();
    const vtl::IniFile ini(file.fileName());
    const QString message = refusal([&] {
        // The port goes through requirePort, with a place text naming the setting. Other keys drop
        // their leading 'e' and go through moveConnectionValue. Their plain key is empty here, so
        // it reads the enciphered key and checks it.
        if (key == QLatin1String("port"))
            vtl::requirePort(ini.read("SERVER", "port", "3307"), vtl::configPlace("SERVER", "port"));
        else
            vtl::moveConnectionValue(ini, key.mid(1), QString());
    });
    EXPECT_EQ(message, c.message);
}

// chopped(4) leaves 8 of the 12 characters for "secret", which decode to 6 bytes. An empty port is
// refused like a number out of range, and a properly enciphered host is taken.
INSTANTIATE_TEST_SUITE_P(
    Values, ConfigValue,
    ::testing::Values(
        BadValue{"port_beyond_16_bits", "port", "68935",
                 "\"68935\" is not a port number (1 to 65535): the setting port of [SERVER] in config.ini."},
        BadValue{"port_empty", "port", "", "\"\" is not a port number (1 to 65535): the setting port of [SERVER] in config.ini."},
        BadValue{"port_taken", "port", "3306", ""},
        BadValue{"user_not_cipher_text", "eUSER", "root",
                 "The value of the setting eUSER of [SERVER] in config.ini is not valid cipher text."},
        BadValue{"password_not_cipher_text", "ePASS", vtl::encrypt(QStringLiteral("secret")).chopped(4),
                 "The value of the setting ePASS of [SERVER] in config.ini is not valid cipher text."},
        BadValue{"host_not_cipher_text", "eIP", "127.0.0.1",
                 "The value of the setting eIP of [SERVER] in config.ini is not valid cipher text."},
        BadValue{"host_taken", "eIP", vtl::encrypt(QStringLiteral("db.example")), ""}),
    [](const ::testing::TestParamInfo<BadValue> &info) { return std::string(info.param.label); });

// The strict reading gives back every text encrypt() makes.
TEST(DecryptStrict, ReadsWhatEncryptWrites)
{
    // The cases cover an inner blank in multi-byte text, a text of exactly one block and a
    // one-byte text. An empty string must come back as an empty value, not as nullopt.
    for (const QString &text : {QStringLiteral("root"), QStringLiteral("пароля с интервал"), QStringLiteral("12345678"),
                                QStringLiteral("a")})
        EXPECT_EQ(vtl::decryptStrict(vtl::encrypt(text)), std::optional<QString>(text)) << text.toStdString();
    EXPECT_EQ(vtl::decryptStrict(QString()), std::optional<QString>(QString()));
}

} // namespace
