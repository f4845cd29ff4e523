#pragma once
#include <QString>

namespace vtl {

inline constexpr char configFileName[] = "config.ini";
inline constexpr char loginFileName[] = "login.ini";

/// An INI settings file shared with other windows and programs. Section and key names
/// match without regard to case. Every call reads the file as it is now, and every
/// write changes only its own key, so keys written meanwhile by others survive.
/// Failures throw std::runtime_error with a message for the user.
class IniFile
{
public:
    /// A relative name is resolved against the current folder at each access.
    explicit IniFile(const QString &fileName);

    QString fileName() const { return name; }

    /// The key's value; an absent key (or file) gives the default, a present empty key "".
    QString read(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    /// The key read by parseBool(); an absent key gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    void write(const QString &section, const QString &key, const QString &value) const;
    /// Writes "-1" for true and "0" for false.
    void writeBool(const QString &section, const QString &key, bool value) const;

private:
    QString name;
};

/// A true/false text: a non-zero number or "true" (any case) is true, "0" or "false" is
/// false; anything else throws std::runtime_error.
bool parseBool(const QString &text);

/// Writes a new config.ini with the default keys unless the file exists; returns whether
/// it wrote one.
bool createDefaultConfig(const QString &fileName = configFileName);

/// The configured language: config.ini [GENERAL] `language` in the current folder, "en"
/// when the key (or the file) is missing.
QString configuredLanguage();
/// Stores the language as config.ini [GENERAL] `language`.
void storeLanguage(const QString &language);

/// The move of a plain connection value of [SERVER] (IP, USER, PASS): the plain key is
/// read with its default; a non-empty value is returned, stored enciphered in "e" + key
/// and the plain key blanked; an empty one gives the deciphered "e" + key instead, which
/// throws std::runtime_error naming the setting when it is not valid cipher text.
QString moveConnectionValue(const IniFile &config, const QString &plainKey, const QString &defaultValue);

} // namespace vtl
