#pragma once
#include <QString>
#include <QVariant>

namespace vtl::db {
class Connection;
}

namespace document {

/// The token of one line's Add: set as `@line_claim` before the storing routine, the line
/// tables' triggers store it with the first row the Add writes. When the link is lost before
/// the window learns the Add's outcome, the token tells after reconnecting whether the line
/// was stored, so that the Add is never sent a second time blindly.
class LineClaim
{
public:
    /// What became of an Add whose outcome was not known.
    struct Outcome
    {
        bool stored = false;
        /// The document's number: the one holding the line, or else the one holding the
        /// document's claim; null when there is none.
        QVariant number;
    };

    /// Takes a new token and sets `@line_claim` to it and `@doc_claim` to the document's
    /// claim token (NULL when empty) in one statement. The Add is pending until done().
    void begin(vtl::db::Connection &connection, const QString &documentClaimToken);
    /// The window knows the Add's outcome: the token is forgotten.
    void done() { m_token.clear(); }
    /// An Add whose outcome is not known yet.
    bool pending() const { return !m_token.isEmpty(); }
    /// After a loss: reopens the session, waits until the lost statement has ended on the
    /// server and reads whether the Add was stored in `lineTable` (its type `tip`), else
    /// which document of `headerTable` holds `documentClaimToken`. The Add is then done;
    /// it stays pending when the server cannot be reached (the error is thrown).
    Outcome settle(vtl::db::Connection &connection, const QString &lineTable, const QString &headerTable,
                   const QString &documentClaimToken, qint64 tip);

private:
    QString m_token;
};

} // namespace document
