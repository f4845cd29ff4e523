#pragma once
#include <QString>
#include <QStringList>

namespace vtl::db {

class Connection;

/// A script of statements separated by a terminator (";" by default, "//" or
/// "&" for scripts whose trigger or routine bodies hold ";"), run in order on
/// a connection. A terminator inside quotes, backticks or comments does not
/// split; statements holding only blanks and comments are skipped. The text
/// is sent as written: no parameters are bound in a script.
class Script
{
public:
    explicit Script(Connection *connection = nullptr) : m_connection(connection) {}

    void setConnection(Connection *connection) { m_connection = connection; }
    Connection *connection() const { return m_connection; }
    void setTerminator(const QString &terminator) { m_terminator = terminator; }
    const QString &terminator() const { return m_terminator; }
    void setScript(const QString &script) { m_script = script; }
    const QString &script() const { return m_script; }

    /// The statements of the script, trimmed, without their terminators.
    QStringList statements() const { return split(m_script, m_terminator); }
    static QStringList split(const QString &script, const QString &terminator);

    /// Runs every statement in order and stops at the first that fails: the
    /// Error carries the server's message and, in statement(), the statement's
    /// text; the statements before it stay done.
    void execute();

private:
    Connection *m_connection;
    QString m_terminator = QStringLiteral(";");
    QString m_script;
};

} // namespace vtl::db
