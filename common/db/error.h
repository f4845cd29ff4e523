#pragma once
#include <QString>
#include <stdexcept>

namespace vtl::db {

/// A database failure. what() is the server's own message text (windows show
/// exactly that); code() is the server's error number, 0 for failures of the
/// data layer itself.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message, unsigned code = 0, const QString &sqlState = {},
                   const QString &statement = {});

    QString message() const { return QString::fromUtf8(what()); }
    unsigned code() const { return m_code; }
    QString sqlState() const { return m_sqlState; }
    /// The statement that failed, as sent, when known.
    QString statement() const { return m_statement; }
    /// The statement with the text of every quoted literal replaced by "?": bound values
    /// (names, passwords, remarks) stay out of a log.
    QString statementWithoutValues() const;

private:
    unsigned m_code;
    QString m_sqlState;
    QString m_statement;
};

} // namespace vtl::db
