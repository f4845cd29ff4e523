#include "documents/sales/salesline.h"

#include "common/db/connection.h"
#include "common/proforma.h"

namespace sales {

namespace {

QString onFamily(bool proforma, const char *statement)
{
    const QString text = QString::fromLatin1(statement);
    return proforma ? vtl::proformaTables(text) : text;
}

} // namespace

// The routine stores what the stock covers when selling beyond it is not allowed, and
// says nothing about the rest: the quantity stored is read from the rows it inserted.
StoredLine storeLine(vtl::db::Connection &connection, bool proforma, const LineValues &line, qint64 type,
                     qint64 counterparty, const QVariant &proposedNumber)
{
    const QVariant before = connection.selectValue(onFamily(proforma, "select ifnull(max(pkey),0) from vtl_sales_det"));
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
    const double placed =
        connection
            .selectValue(onFamily(proforma, "select ifnull(sum(quantity),0) from vtl_sales_det "
                                            "where pkey>:BEFORE and num=@result and typ=:TIP and id=:KOD"),
                         {{QStringLiteral("BEFORE"), before}, {QStringLiteral("TIP"), type}, {QStringLiteral("KOD"), line.item}})
            .toDouble();
    // Quantities carry three decimals.
    const double unsold = line.quantity - placed;
    stored.unsold = unsold >= 0.0005 ? unsold : 0;
    return stored;
}

} // namespace sales
