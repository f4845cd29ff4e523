/*
 * Finds a statement's :NAME parameters once and binds them many times. The constructor records
 * each occurrence as a byte offset and length in the UTF-8 text, plus an index into a list of
 * distinct upper-case names. bind() then rebuilds the text with one literal per name. paramValue
 * looks a value up exactly first, then ignoring case.
 */
#include "common/db/sqltext.h"

#include "common/db/sqllexer.h"

namespace vtl::db {

QVariant paramValue(const Params &params, const QString &name)
{
    auto it = params.constFind(name);
    if (it != params.constEnd())
        return *it;
    // This is a linear scan. When several keys differ from `name` only in case and none matches
    // exactly, the first in the map's order wins.
    for (it = params.constBegin(); it != params.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    return {};
}

namespace {

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

} // namespace

SqlText::SqlText(const QString &sql) : m_text(sql), m_utf8(sql.toUtf8())
{
    const char *s = m_utf8.constData();
    const qsizetype n = m_utf8.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype skipped = sqllexer::skipQuotedOrComment(s, n, i);
        if (skipped > i) {
            i = skipped;
            continue;
        }
        if (s[i] == ':' && i + 1 < n && isNameStart(s[i + 1])) {
            qsizetype end = i + 2;
            while (end < n && isNameChar(s[end]))
                ++end;
            // Names hold only ASCII letters, digits and "_", so Latin-1 decoding is exact.
            // Upper-casing makes :kod and :KOD share one index.
            QString name = QString::fromLatin1(s + i + 1, end - i - 1).toUpper();
            int index = int(m_names.indexOf(name));
            if (index < 0) {
                index = int(m_names.size());
                m_names.append(name);
            }
            m_slots.push_back({i, end - i, index});
            i = end;
            continue;
        }
        ++i;
    }
}

QByteArray SqlText::bind(const std::function<QByteArray(int)> &literalOf) const
{
    // Without parameters the text is returned as is and literalOf is never called.
    if (m_slots.empty())
        return m_utf8;
    std::vector<QByteArray> literals(m_names.size());
    std::vector<bool> known(m_names.size(), false);
    qsizetype size = m_utf8.size();
    for (const Slot &slot : m_slots) {
        // literalOf runs once per distinct name. For ":A = :A" it is called once, with index 0,
        // and its literal is used twice.
        if (!known[slot.name]) {
            literals[slot.name] = literalOf(slot.name);
            known[slot.name] = true;
        }
        // The output size is summed first so that `out` is reserved once.
        size += literals[slot.name].size() - slot.length;
    }
    QByteArray out;
    out.reserve(size);
    qsizetype at = 0;
    for (const Slot &slot : m_slots) {
        out.append(m_utf8.constData() + at, slot.offset - at);
        out.append(literals[slot.name]);
        at = slot.offset + slot.length;
    }
    // Copies the text after the last parameter.
    out.append(m_utf8.constData() + at, m_utf8.size() - at);
    return out;
}

} // namespace vtl::db
