/*
 * Tracks one line Add by a random token: begin binds it with the document's claim before the
 * storing routine, and settle, after a lost link, looks for it in the line table, falling back to
 * the header holding the document claim.
 */
#include "documents/document/lineclaim.h"

#include "common/db/connection.h"
#include "documents/document/documentclaim.h"

namespace document {

namespace {

QVariant tokenOrNull(const QString &token)
{
    // Mirrors DocumentClaim::bind, which binds an empty token as NULL.
    return token.isEmpty() ? QVariant() : QVariant(token);
}

} // namespace

void LineClaim::begin(vtl::db::Connection &connection, const QString &documentClaimToken)
{
    m_token = newClaimToken();
    connection.exec(QStringLiteral("set @doc_claim := :DOC, @line_claim := :LINE"),
                    {{QStringLiteral("DOC"), tokenOrNull(documentClaimToken)}, {QStringLiteral("LINE"), m_token}});
}

LineClaim::Outcome LineClaim::settle(vtl::db::Connection &connection, const QString &lineTable,
                                     const QString &headerTable, const QString &documentClaimToken, qint64 tip)
{
    // This runs before the reads, so if it throws, done() is never reached and the Add stays
    // pending.
    connection.settleLostSession();
    Outcome outcome;
    outcome.number = connection.selectValue(QStringLiteral("select num from %1 where line_claim=:LINE").arg(lineTable),
                                            {{QStringLiteral("LINE"), m_token}});
    // A missing row gives an invalid QVariant and a NULL num a null one; both count as not stored.
    outcome.stored = outcome.number.isValid() && !outcome.number.isNull();
    if (!outcome.stored && !documentClaimToken.isEmpty())
        outcome.number = connection.selectValue(
            QStringLiteral("select num from %1 where claim=:CLAIM and typ=:TIP").arg(headerTable),
            {{QStringLiteral("CLAIM"), documentClaimToken}, {QStringLiteral("TIP"), tip}});
    done();
    return outcome;
}

} // namespace document
