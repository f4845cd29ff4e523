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
    /// The session is gone or could not be had (the server restarted, the connection was
    /// killed or broken, the server cannot be reached): the connection reopens itself at its
    /// next statement.
    bool connectionLost() const { return isConnectionLoss(m_code); }

    /// Whether an error number means that the link to the server failed: 2006 server gone
    /// away, 2013 and 2055 lost during a query or the handshake, 2001-2005 cannot connect,
    /// and the server's notices sent as it closes a session (shutdown 1053, killed 1927, idle
    /// time-out 4031).
    static bool isConnectionLoss(unsigned code);

private:
    unsigned m_code;
    QString m_sqlState;
    QString m_statement;
};

} // namespace vtl::db
