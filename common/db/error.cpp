/*
 * Builds the data layer's exception from the server's message, number, SQL state and statement,
 * and classifies the error numbers that mean the link to the server failed.
 */
#include "common/db/error.h"

#include "common/db/sqllexer.h"

namespace vtl::db {

Error::Error(const QString &message, unsigned code, const QString &sqlState, const QString &statement)
    : std::runtime_error(message.toStdString()), m_code(code), m_sqlState(sqlState), m_statement(statement)
{
}

bool Error::isConnectionLoss(unsigned code)
{
    return (code >= 2001 && code <= 2006) || code == 2013 || code == 2055 || code == 1053 || code == 1927
           || code == 4031;
}

QString Error::statementWithoutValues() const
{
    const QByteArray sql = m_statement.toUtf8();
    QByteArray masked;
    for (qsizetype i = 0; i < sql.size();) {
        const qsizetype end = sqllexer::skipQuotedOrComment(sql.constData(), sql.size(), i);
        // A span that opens with a quote becomes "?"; other spans, such as comments, are copied:
        // "pw='x'" becomes "pw=?".
        if (end == i) {
            masked += sql[i++];
            continue;
        }
        masked += sql[i] == '\'' || sql[i] == '"' ? QByteArray("?") : sql.mid(i, end - i);
        i = end;
    }
    return QString::fromUtf8(masked);
}

} // namespace vtl::db
