/*
 * Makes random claim tokens and binds a document's token as the session variable `@doc_claim`,
 * which must be set on the connection before the storing routine runs.
 */
#include "documents/document/documentclaim.h"

#include "common/db/connection.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace document {

QString newClaimToken()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes; hex doubles them to 32 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

void DocumentClaim::renew()
{
    m_token = newClaimToken();
}

void DocumentClaim::bind(vtl::db::Connection &connection) const
{
    connection.exec(QStringLiteral("set @doc_claim := :CLAIM"),
                    {{QStringLiteral("CLAIM"), m_token.isEmpty() ? QVariant() : QVariant(m_token)}});
}

} // namespace document
