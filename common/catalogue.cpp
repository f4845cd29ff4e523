/*
 * Parses a .po file line by line: Reader gathers each entry's references, context, source text,
 * translation and fuzzy flag, and finish() commits it at a blank line or where the next entry
 * starts. parse() then indexes translations by lowercased identifier (references and context) and
 * by source text; translate() tries the identifier first, and an identifier held by a fuzzy or
 * untranslated entry blocks the fallback to the source text.
 */
#include "common/catalogue.h"

#include <QStringList>

namespace vtl {

namespace {

struct Entry
{
    QStringList identifiers;
    std::optional<QString> msgctxt;
    std::optional<QString> msgid;
    std::optional<QString> msgstr;
    bool fuzzy = false;

    bool started() const { return msgctxt || msgid || msgstr; }
};

struct ParseError
{
    QString message;
};

// A quoted .po string with C escapes; the text after the closing quote must be empty.
QString unquoted(QStringView text)
{
    // Example: "a\tb" in quotes gives a, a tab and b; a lone quote is too short and throws.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        throw ParseError{QStringLiteral("a quoted string was expected")};
    QString out;
    const QStringView inner = text.mid(1, text.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (c == '"')
            throw ParseError{QStringLiteral("a quote inside a string must be written \\\"")};
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == inner.size())
            throw ParseError{QStringLiteral("the string ends with a lone backslash")};
        switch (inner[i].unicode()) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        default: throw ParseError{QStringLiteral("unknown escape \\") + inner[i]};
        }
    }
    return out;
}

// Holds the entry being read and target, the string a following quoted continuation line is
// appended to; target is cleared when an entry ends, so a continuation after a blank line throws.
class Reader
{
public:
    explicit Reader(QList<Entry> &entries) : entries(entries) {}

    void line(QStringView text)
    {
        // Lines are trimmed, so indented lines read the same; a blank line ends the entry.
        text = text.trimmed();
        if (text.isEmpty()) {
            finish();
        } else if (text.startsWith(u"#~")) {
            // An obsolete entry: kept in the file for translators, never used.
        } else if (text.startsWith('#')) {
            comment(text);
        } else if (text.startsWith('"')) {
            if (!target)
                throw ParseError{QStringLiteral("a string continues no keyword")};
            *target += unquoted(text);
        } else {
            keyword(text);
        }
    }

    void finish()
    {
        if (entry.started()) {
            // Entries are stored only with both msgid and msgstr set, which lets parse()
            // dereference them unchecked.
            if (!entry.msgid || !entry.msgstr)
                throw ParseError{QStringLiteral("an entry needs both msgid and msgstr")};
            entries.append(entry);
        }
        entry = Entry();
        target = nullptr;
    }

private:
    void comment(QStringView text)
    {
        // A comment after msgstr begins the next entry.
        if (entry.msgstr)
            finish();
        if (text.startsWith(u"#:")) {
            // A reference line may name several identifiers separated by spaces; each is
            // lowercased, as lookups are.
            for (const QString &reference : text.mid(2).toString().split(' ', Qt::SkipEmptyParts))
                entry.identifiers.append(reference.toLower());
        } else if (text.startsWith(u"#,")) {
            // Flags are separated by commas, so "#, fuzzy, c-format" marks the entry fuzzy.
            for (const QString &flag : text.mid(2).toString().split(','))
                entry.fuzzy = entry.fuzzy || flag.trimmed() == QLatin1String("fuzzy");
        }
    }

    void keyword(QStringView text)
    {
        const qsizetype space = text.indexOf(' ');
        if (space < 0)
            throw ParseError{QStringLiteral("a keyword without a string")};
        const QStringView word = text.left(space);
        const QString value = unquoted(text.mid(space + 1).trimmed());
        if (word == u"msgctxt" || word == u"msgid") {
            // A new msgctxt or msgid after a msgstr ends the previous entry even without a blank
            // line.
            if (entry.msgstr)
                finish();
            std::optional<QString> &field = word == u"msgctxt" ? entry.msgctxt : entry.msgid;
            // Each may appear once, and msgctxt only before msgid: msgid followed by msgctxt
            // throws as out of place.
            if (field || (word == u"msgctxt" && entry.msgid))
                throw ParseError{word.toString() + QStringLiteral(" out of place")};
            field = value;
            target = &*field;
        } else if (word == u"msgid_plural") {
            if (!entry.msgid || entry.msgstr)
                throw ParseError{QStringLiteral("msgid_plural out of place")};
            // Plural texts go to a scratch string that is never stored, so their continuation
            // lines still have somewhere to go.
            plural = value;
            target = &plural;
        } else if (word == u"msgstr" || word.startsWith(u"msgstr[")) {
            if (!entry.msgid)
                throw ParseError{QStringLiteral("msgstr without msgid")};
            // Plural forms: the first form stands for the text.
            if (word == u"msgstr" || word == u"msgstr[0]") {
                if (entry.msgstr)
                    throw ParseError{QStringLiteral("a second msgstr")};
                entry.msgstr = value;
                target = &*entry.msgstr;
            } else {
                plural = value;
                target = &plural;
            }
        } else {
            throw ParseError{QStringLiteral("unknown keyword ") + word.toString()};
        }
    }

    QList<Entry> &entries;
    Entry entry;
    QString plural;
    QString *target = nullptr;
};

} // namespace

std::optional<Catalogue> Catalogue::parse(const QByteArray &po, QString *error)
{
    QList<Entry> entries;
    Reader reader(entries);
    const QString text = QString::fromUtf8(po.startsWith("\xEF\xBB\xBF") ? po.mid(3) : po);
    qsizetype lineNumber = 0;
    try {
        for (QStringView line : QStringView(text).split('\n')) {
            ++lineNumber;
            reader.line(line);
        }
        reader.finish();
    } catch (const ParseError &e) {
        // The line number is that of the line being read, counted from 1; a missing msgstr found
        // only at the end reports the last line.
        if (error)
            *error = QStringLiteral("line %1: %2").arg(lineNumber).arg(e.message);
        return std::nullopt;
    }

    Catalogue catalogue;
    for (const Entry &entry : entries) {
        // An empty msgid is the file's header entry and never becomes a translation.
        if (entry.msgid->isEmpty())
            continue;
        QStringList identifiers = entry.identifiers;
        if (entry.msgctxt)
            identifiers.append(entry.msgctxt->toLower());
        // A fuzzy or untranslated entry still holds its identifiers: their texts stay as
        // they are rather than taking another entry's translation of the same msgid.
        if (entry.fuzzy || entry.msgstr->isEmpty()) {
            for (const QString &identifier : identifiers)
                if (!catalogue.byIdentifier.contains(identifier))
                    catalogue.byIdentifier.insert(identifier, untranslated);
            continue;
        }
        const qsizetype index = catalogue.translations.size();
        catalogue.translations.append(*entry.msgstr);
        for (const QString &identifier : identifiers)
            catalogue.byIdentifier.insert(identifier, index);
        if (!catalogue.byMsgid.contains(*entry.msgid))
            catalogue.byMsgid.insert(*entry.msgid, index);
    }
    return catalogue;
}

bool Catalogue::contains(const QString &identifier) const
{
    // An unknown identifier and one held by a fuzzy or untranslated entry both answer false.
    return byIdentifier.value(identifier.toLower(), untranslated) != untranslated;
}

std::optional<QString> Catalogue::translate(const QString &identifier, const QString &text) const
{
    if (const auto found = byIdentifier.constFind(identifier.toLower()); found != byIdentifier.cend()) {
        if (*found == untranslated)
            return std::nullopt;
        return translations[*found];
    }
    // Reached only for an unknown identifier: one of an untranslated entry returned above, so
    // another entry's translation of the same text is not used.
    if (const auto found = byMsgid.constFind(text); found != byMsgid.cend())
        return translations[*found];
    return std::nullopt;
}

} // namespace vtl
