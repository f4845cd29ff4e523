#include "common/seams/failure.h"

#include "common/db/error.h"
#include "common/seams/messageboxes.h"
#include "common/seams/routinemessage.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>

namespace vtl {

void showFailure(const std::exception &error, QWidget *parent)
{
    QString text = QString::fromUtf8(error.what());
    if (const auto *databaseError = dynamic_cast<const db::Error *>(&error)) {
        qWarning("database error %u (%s): %s\n  statement: %s", databaseError->code(),
                 qUtf8Printable(databaseError->sqlState()), error.what(),
                 qUtf8Printable(databaseError->statementWithoutValues()));
        if (databaseError->sqlState() == QLatin1String("45000"))
            text = routineMessage(text);
    }
    showError(text, parent);
    // Queued, so that a failure during start-up, before the loop runs, ends the loop at its start.
    if (dynamic_cast<const FatalError *>(&error))
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

} // namespace vtl
