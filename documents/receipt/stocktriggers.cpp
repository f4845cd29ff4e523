#include "documents/receipt/stocktriggers.h"

#include "common/app/triggernotice.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>

namespace receipt {

namespace {

const char *const triggerFiles[] = {":/receipt/043-line-claims.sql", ":/receipt/050-receipt-triggers.sql",
                                    ":/receipt/047-stock-figure-triggers.sql"};
const char linesTable[] = "vtl_del_det";

} // namespace

QList<vtl::db::TriggerDefinition> stockTriggers()
{
    QList<vtl::db::TriggerDefinition> triggers;
    for (const char *name : triggerFiles) {
        QFile file(QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        for (const vtl::db::TriggerDefinition &trigger : vtl::db::triggerDefinitions(QString::fromUtf8(file.readAll()))) {
            if (trigger.table == QLatin1String(linesTable))
                triggers.append(trigger);
        }
    }
    return triggers;
}

void checkStockTriggers(vtl::db::Connection &connection)
{
    const QList<vtl::db::TriggerFinding> findings = vtl::db::compareTriggers(connection, stockTriggers());
    if (findings.isEmpty())
        return;
    const QString notice = vtl::triggerNotice(
        QCoreApplication::translate("receipt", "The stock triggers of the receipt lines are not in order",
                                    "receipt.triggers.what"),
        findings,
        QCoreApplication::translate("receipt",
                                    "Until then no receipt can be entered here: its lines would get wrong stock "
                                    "and totals.",
                                    "receipt.triggers.consequence"));
    qWarning("%s", qUtf8Printable(notice));
    throw std::runtime_error(notice.toStdString());
}

} // namespace receipt
