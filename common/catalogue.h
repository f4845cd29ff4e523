#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vtl {

/// A translation catalogue read from a GNU gettext .po text (UTF-8, LF or CRLF lines).
/// Texts are looked up by identifier ("tmainform.fakturamenu.caption", taken from the
/// "#:" references and msgctxt, matched in lower case) and else by their English msgid.
/// Fuzzy entries and entries without a translation translate nothing, but a text whose
/// identifier they carry stays as it is: it is not looked up by its msgid.
class Catalogue
{
public:
    /// Reads a .po text; a text that is not one gives std::nullopt and, when asked,
    /// the reason with its line number.
    static std::optional<Catalogue> parse(const QByteArray &po, QString *error = nullptr);

    /// Whether an entry with a translation exists for the identifier.
    bool contains(const QString &identifier) const;

    /// The translation of the text whose identifier is given: by identifier, else (no
    /// entry has the identifier) by the text as msgid; std::nullopt when neither is there
    /// or the identifier's entry is fuzzy or untranslated.
    std::optional<QString> translate(const QString &identifier, const QString &text) const;

private:
    /// The index of an identifier whose entry is fuzzy or has no translation.
    static constexpr qsizetype untranslated = -1;

    QList<QString> translations;
    QHash<QString, qsizetype> byIdentifier;
    QHash<QString, qsizetype> byMsgid;
};

} // namespace vtl
