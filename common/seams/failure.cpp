#include "common/seams/failure.h"

#include "common/db/error.h"
#include "common/seams/messageboxes.h"

#include <QtGlobal>

namespace vtl {

void showFailure(const std::exception &error, QWidget *parent)
{
    if (const auto *databaseError = dynamic_cast<const db::Error *>(&error)) {
        qWarning("database error %u (%s): %s\n  statement: %s", databaseError->code(),
                 qUtf8Printable(databaseError->sqlState()), error.what(),
                 qUtf8Printable(databaseError->statementWithoutValues()));
    }
    showError(QString::fromUtf8(error.what()), parent);
}

} // namespace vtl
