/*
 * Reads and writes INI settings through SimpleIni. Each call loads the whole file anew, and each
 * write saves the whole file back. load treats a missing file as empty, save goes through
 * writeFileReplacing, and fail turns every problem into a std::runtime_error carrying a message
 * for the user. On top of these sit the bool parsing, the default config.ini, the language key and
 * moveConnectionValue, which moves a plain [SERVER] value into its enciphered key.
 */
#include "common/inifile.h"

#include "common/cipher.h"
#include "common/commandline.h"
#include "common/privatefile.h"

#include <QFile>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#define SI_CONVERT_ICU
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace vtl {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

void load(const QString &fileName, CSimpleIniA &ini)
{
    ini.SetUnicode(true);
    // The data is handled as UTF-8, and keys are written as "key=value" with no spaces around the
    // "=".
    ini.SetSpaces(false);
    QFile file(fileName);
    // A missing file leaves the ini empty, so reads give their defaults and the first write
    // creates the file.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    const QByteArray text = file.readAll();
    if (ini.LoadData(text.constData(), size_t(text.size())) < 0)
        fail(QStringLiteral("Cannot read %1: it is not a settings file").arg(fileName));
}

void save(const QString &fileName, const CSimpleIniA &ini)
{
    std::string text;
    // The text is saved without a UTF-8 signature in front.
    if (ini.Save(text, false) < 0)
        fail(QStringLiteral("Cannot write %1").arg(fileName));
    // The connection values stand in config.ini, so every settings file is its owner's
    // alone; a file that others could read is tightened by this write.
    writeFileReplacing(fileName, QByteArray(text.data(), qsizetype(text.size())));
}

std::optional<QString> lookup(const QString &fileName, const QString &section, const QString &key)
{
    CSimpleIniA ini;
    load(fileName, ini);
    // The null default tells an absent key (nullopt) apart from a present empty one ("").
    const char *value = ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

} // namespace

IniFile::IniFile(const QString &fileName)
    : name(fileName)
{
}

QString IniFile::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    return lookup(name, section, key).value_or(defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const std::optional<QString> value = lookup(name, section, key);
    if (!value)
        return defaultValue;
    try {
        return parseBool(*value);
    } catch (const std::runtime_error &e) {
        // The parse error is thrown again with its place in front, for example "config.ini
        // [GENERAL] key: ...".
        fail(QStringLiteral("%1 [%2] %3: %4").arg(name, section, key, QString::fromUtf8(e.what())));
    }
}

void IniFile::write(const QString &section, const QString &key, const QString &value) const
{
    CSimpleIniA ini;
    load(name, ini);
    ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
    save(name, ini);
}

void IniFile::writeBool(const QString &section, const QString &key, bool value) const
{
    write(section, key, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

bool parseBool(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Besides "true" and "false" in any case, any finite number is accepted: "-1" and "2" are
    // true, "0" and "0.0" are false, and "yes" or "" throws.
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double number = trimmed.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(number))
        fail(QStringLiteral("\"%1\" is not a valid boolean value").arg(text));
    return number != 0;
}

namespace {
const char generalSection[] = "GENERAL";
const char languageKey[] = "language";
const char defaultLanguage[] = "en";
} // namespace

bool createDefaultConfig(const QString &fileName)
{
    // An existing file is left exactly as it is.
    if (QFile::exists(fileName))
        return false;
    CSimpleIniA ini;
    // The file is absent here, so load only sets the Unicode and spacing options before the keys
    // are added.
    load(fileName, ini);
    for (const auto &[key, value] : {std::pair{"IP", "127.0.0.1"}, {"port", "3307"}, {"user", "root"},
                                     {"pass", ""}, {"database", "vtl"}})
        ini.SetValue("SERVER", key, value);
    ini.SetValue(generalSection, languageKey, defaultLanguage);
    save(fileName, ini);
    return true;
}

QString configuredLanguage()
{
    return IniFile(QString::fromLatin1(configFileName)).read(generalSection, languageKey, defaultLanguage);
}

void storeLanguage(const QString &language)
{
    IniFile(QString::fromLatin1(configFileName)).write(generalSection, languageKey, language);
}

QString moveConnectionValue(const IniFile &config, const QString &plainKey, const QString &defaultValue)
{
    const QString section = QStringLiteral("SERVER");
    const QString encipheredKey = 'e' + plainKey;
    // An absent plain key yields defaultValue. A non-empty default is then enciphered and stored
    // just like a typed value.
    const QString plain = config.read(section, plainKey, defaultValue);
    // An empty plain value means it was already moved, so the enciphered key is read and
    // deciphered instead.
    if (plain.isEmpty())
        return requireCipherText(config.read(section, encipheredKey), configPlace(section, encipheredKey));
    // The enciphered copy is written before the plain key is blanked, so a failure between the two
    // writes still leaves the value in one of the keys.
    config.write(section, encipheredKey, encrypt(plain));
    config.write(section, plainKey, QString());
    return plain;
}

} // namespace vtl
