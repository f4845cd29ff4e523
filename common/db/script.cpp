/*
 * Splits a script's text into statements at a terminator and runs them one by one on the
 * connection. Quoted texts and comments are skipped whole through the lexer, so a terminator
 * inside them never splits, and pieces holding only blanks and comments are dropped.
 */
#include "common/db/script.h"

#include "common/db/connection.h"
#include "common/db/sqllexer.h"

namespace vtl::db {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// True when the text holds nothing but blanks and comments.
bool isEmptyStatement(const QByteArray &text)
{
    const char *s = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (isBlank(s[i])) {
            ++i;
            continue;
        }
        // The lexer returns i for an ordinary character, which is content. A quoted text is
        // content too, even an empty one, so only comments are stepped over.
        const qsizetype next = sqllexer::skipQuotedOrComment(s, n, i);
        if (next == i || s[i] == '\'' || s[i] == '"' || s[i] == '`')
            return false;
        i = next;
    }
    return true;
}

} // namespace

QStringList Script::split(const QString &script, const QString &terminator)
{
    const QByteArray text = script.toUtf8();
    const QByteArray end = terminator.toUtf8();
    const char *s = text.constData();
    const qsizetype n = text.size();
    QStringList statements;
    auto take = [&](qsizetype from, qsizetype to) {
        const QByteArray statement = text.mid(from, to - from);
        if (!isEmptyStatement(statement))
            statements.append(QString::fromUtf8(statement).trimmed());
    };
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = sqllexer::skipQuotedOrComment(s, n, i);
        if (skipped > i) {
            i = skipped;
            continue;
        }
        // The terminator is matched byte for byte in the UTF-8 text. An empty terminator never
        // matches, so the whole script becomes one statement. With ";" the text "a;'x;y';b" gives
        // "a", "'x;y'" and "b".
        if (!end.isEmpty() && n - i >= end.size() && memcmp(s + i, end.constData(), size_t(end.size())) == 0) {
            take(start, i);
            i += end.size();
            start = i;
            continue;
        }
        ++i;
    }
    // The text after the last terminator is taken as well. After a trailing terminator it is blank
    // and isEmptyStatement drops it.
    take(start, n);
    return statements;
}

void Script::execute()
{
    if (!m_connection)
        throw Error(QStringLiteral("The script has no connection"));
    // A throw from execBound leaves the loop, so the statements before it stay run.
    for (const QString &statement : statements())
        m_connection->execBound(statement.toUtf8());
}

} // namespace vtl::db
