/*
 * Reports an exception in the error box. Before that, it logs database errors and fatal errors to
 * standard error, and it records in an atomic flag that a FatalError was shown.
 */
#include "common/seams/failure.h"

#include "common/db/error.h"
#include "common/seams/messageboxes.h"
#include "common/seams/routinemessage.h"

#include <QtGlobal>

#include <atomic>

namespace vtl {

namespace {
std::atomic_bool fatal = false;
}

void showFailure(const std::exception &error, QWidget *parent)
{
    QString text = QString::fromUtf8(error.what());
    if (const auto *databaseError = dynamic_cast<const db::Error *>(&error)) {
        qWarning("database error %u (%s): %s\n  statement: %s", databaseError->code(),
                 qUtf8Printable(databaseError->sqlState()), error.what(),
                 qUtf8Printable(databaseError->statementWithoutValues()));
        // SQLSTATE 45000 is the state a stored routine's SIGNAL raises by default, so that
        // refusal's text is passed through routineMessage().
        if (databaseError->sqlState() == QLatin1String("45000"))
            text = routineMessage(text);
    }
    if (dynamic_cast<const FatalError *>(&error)) {
        qWarning("%s", qUtf8Printable(text));
        // The flag is only ever set, so one fatal error marks the rest of the program's run.
        fatal = true;
    }
    showError(text, parent);
}

bool fatalErrorShown()
{
    return fatal;
}

} // namespace vtl
