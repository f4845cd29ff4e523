#include "common/db/sqllexer.h"

namespace vtl::db::sqllexer {

qsizetype skipQuotedOrComment(const char *s, qsizetype n, qsizetype i)
{
    const char c = s[i];
    if (c == '\'' || c == '"' || c == '`') {
        qsizetype j = i + 1;
        while (j < n) {
            // Backslash escapes hold in text literals, not in backtick names.
            if (s[j] == '\\' && c != '`') {
                j += 2;
                continue;
            }
            if (s[j] == c) {
                if (j + 1 < n && s[j + 1] == c) { // a doubled quote stands for one
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    // "--" starts a comment only when a blank or the end follows.
    const bool dashes = c == '-' && i + 1 < n && s[i + 1] == '-'
        && (i + 2 == n || s[i + 2] == ' ' || s[i + 2] == '\t' || s[i + 2] == '\n' || s[i + 2] == '\r');
    if (c == '#' || dashes) {
        qsizetype j = i + 1;
        while (j < n && s[j] != '\n')
            ++j;
        return j;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
        qsizetype j = i + 2;
        while (j + 1 < n && !(s[j] == '*' && s[j + 1] == '/'))
            ++j;
        return j + 1 < n ? j + 2 : n;
    }
    return i;
}

} // namespace vtl::db::sqllexer
