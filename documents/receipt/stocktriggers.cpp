/*
 * Lists the triggers the receipt lines need, read from three embedded SQL resources for
 * vtl_del_det, and checks a connection against them. checkStockTriggers turns any notice from
 * triggerTrouble into an exception that carries the translated texts, so the caller's start-up
 * stops there.
 */
#include "documents/receipt/stocktriggers.h"

#include "common/app/triggernotice.h"

#include <QCoreApplication>

#include <stdexcept>

namespace receipt {

QList<vtl::db::TriggerDefinition> stockTriggers()
{
    return vtl::embeddedTriggers({QStringLiteral(":/receipt/043-line-claims.sql"),
                                  QStringLiteral(":/receipt/050-receipt-triggers.sql"),
                                  QStringLiteral(":/receipt/047-stock-figure-triggers.sql")},
                                 QStringLiteral("vtl_del_det"));
}

void checkStockTriggers(vtl::db::Connection &connection)
{
    // The what and consequence texts are translated in the receipt context and become part of the
    // notice.
    const std::optional<QString> notice = vtl::triggerTrouble(
        connection, stockTriggers(),
        QCoreApplication::translate("receipt", "The stock triggers of the receipt lines are not in order",
                                    "receipt.triggers.what"),
        QCoreApplication::translate("receipt",
                                    "Until then no receipt can be entered here: its lines would get wrong stock "
                                    "and totals.",
                                    "receipt.triggers.consequence"));
    // Without a notice the triggers match, and the function returns normally.
    if (notice)
        throw std::runtime_error(notice->toStdString());
}

} // namespace receipt
