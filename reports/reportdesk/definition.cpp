/*
 * Splits a report definition's texts into statements and list entries, and turns type entries into
 * column attributes. splitEntries and splitSumFlags share one scanner, split(), and differ only in
 * whether blanks separate entries. quotedEntry reads a quoted entry's text; the scanner then adds
 * any unquoted characters up to the next separator.
 */
#include "reports/reportdesk/definition.h"

namespace reportdesk {
namespace {

bool isBlank(QChar c)
{
    // Every code unit up to the space counts as a blank, control characters included.
    return c.unicode() <= u' ';
}

// A double-quoted entry starting at `at` (the opening quote): its text and the index
// after the closing quote (or the end).
QString quotedEntry(const QString &text, qsizetype &at)
{
    QString entry;
    ++at;
    while (at < text.size()) {
        const QChar c = text.at(at++);
        if (c != u'"') {
            entry += c;
        } else if (at < text.size() && text.at(at) == u'"') {
            entry += c;
            ++at;
        } else {
            break;
        }
    }
    return entry;
}

QStringList split(const QString &text, bool blanksSeparate)
{
    QStringList entries;
    if (text.isEmpty())
        return entries;
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (blanksSeparate && at < text.size() && isBlank(text.at(at)))
            ++at;
    };
    skipBlanks();
    // When blanks separate, a text made only of blanks has no entries rather than one empty entry.
    if (at == text.size())
        return entries;
    for (;;) {
        QString entry;
        if (at < text.size() && text.at(at) == u'"')
            entry = quotedEntry(text, at);
        // Characters after a closing quote join the same entry: "ab"c gives abc.
        while (at < text.size() && text.at(at) != u',' && !(blanksSeparate && isBlank(text.at(at))))
            entry += text.at(at++);
        entries.append(entry);
        skipBlanks();
        if (at == text.size())
            break;
        // A trailing comma yields a final empty entry: "a," gives a and an empty entry.
        if (text.at(at) == u',') {
            ++at;
            skipBlanks();
        }
    }
    return entries;
}

} // namespace

QStringList splitStatements(const QString &query)
{
    return query.split(u';');
}

QStringList splitEntries(const QString &text)
{
    return split(text, false);
}

QStringList splitSumFlags(const QString &text)
{
    return split(text, true);
}

QString cellAttribute(const QString &typeEntry)
{
    if (isRowNumberColumn(typeEntry))
        return typeEntry;
    QString attribute = typeEntry;
    // Replacement does not rescan inserted text, so the n of "align" stays, and the inserted text
    // holds no c for the removal to take. For example, "nc" gives " align=right".
    attribute.replace(QLatin1String("N"), QLatin1String(" align=right"), Qt::CaseInsensitive);
    attribute.remove(QLatin1String("C"), Qt::CaseInsensitive);
    return attribute;
}

} // namespace reportdesk
