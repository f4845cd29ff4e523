#pragma once
#include <QString>

namespace vtl::db {
class Connection;
}

namespace document {

/// A new random token of 32 hex characters, for a claim column.
QString newClaimToken();

/// The claim of a new document: a random token that a window sets as `@doc_claim` on its
/// connection before a storing routine, so that the routine stores into the header holding
/// that token, or into a new header that gets it, and never into another clerk's document
/// that was given the same proposed number.
class DocumentClaim
{
public:
    /// Takes a new token of 32 hex characters.
    void renew();
    void clear() { m_token.clear(); }
    bool isEmpty() const { return m_token.isEmpty(); }
    const QString &token() const { return m_token; }
    /// Sets `@doc_claim` on the connection to the token, to NULL without one.
    void bind(vtl::db::Connection &connection) const;

private:
    QString m_token;
};

} // namespace document
