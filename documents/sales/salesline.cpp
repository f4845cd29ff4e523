#include "documents/sales/salesline.h"

#include "common/db/connection.h"

namespace sales {

// The routine stores what the stock covers when selling beyond it is not allowed, and
// leaves the quantity it stored in @placed: another clerk's lines of the same document
// and item, stored meanwhile, are not this line's.
StoredLine storeLine(vtl::db::Connection &connection, bool proforma, const LineValues &line, qint64 type,
                     qint64 counterparty, const QVariant &proposedNumber)
{
    connection.exec(QStringLiteral("call %1(:KOD, :KOL, :CENA, :TOPR, :DDS, :TIP, :KLIENT, :NOMER, @result)")
                        .arg(proforma ? QStringLiteral("vtl_prof") : QStringLiteral("vtl_sales")),
                    {{QStringLiteral("KOD"), line.item},
                     {QStringLiteral("KOL"), line.quantity},
                     {QStringLiteral("CENA"), line.price},
                     {QStringLiteral("TOPR"), line.discount},
                     {QStringLiteral("DDS"), line.vat},
                     {QStringLiteral("TIP"), type},
                     {QStringLiteral("KLIENT"), counterparty},
                     {QStringLiteral("NOMER"), proposedNumber}});
    StoredLine stored;
    stored.number = connection.selectValue(QStringLiteral("select @result as nomer")).toString();
    const double placed = connection.selectValue(QStringLiteral("select @placed")).toDouble();
    // Quantities carry three decimals.
    const double unsold = line.quantity - placed;
    stored.unsold = unsold >= 0.0005 ? unsold : 0;
    return stored;
}

} // namespace sales
