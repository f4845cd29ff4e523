#include "common/seams/everydayrefusal.h"

#include "common/db/error.h"
#include "common/db/query.h"

#include <QCoreApplication>

namespace vtl {
namespace {

QString text(const char *identifier, const char *english)
{
    return QCoreApplication::translate("refusal", english, identifier);
}

// The error being handled goes on with its everyday refusal as the text, when it is one
// (code, state and statement kept for the log).
[[noreturn]] void rethrowAsEverydayRefusal(const QString &concerned)
{
    try {
        throw;
    } catch (const vtl::db::Error &error) {
        if (const std::optional<QString> refused = everydayRefusal(error, concerned))
            throw vtl::db::Error(*refused, error.code(), error.sqlState(), error.statement());
        throw;
    }
}

} // namespace

std::optional<QString> everydayRefusal(const vtl::db::Error &error, const QString &concerned)
{
    QString message;
    switch (error.code()) {
    case 1451: // a child row refers to this one
    case 1217:
        message = text("refusal.inuse.message",
                       "%1: the row is still in use by other records and cannot be deleted or changed.");
        break;
    case 1406:
        message = text("refusal.toolong.message", "%1: the text is too long for this field.");
        break;
    case 1062:
        message = text("refusal.duplicate.message", "%1: this value is there already and must be unique.");
        break;
    case 1264:
        message = text("refusal.range.message", "%1: the value is out of the range this field can hold.");
        break;
    default:
        return std::nullopt;
    }
    return message.arg(concerned) + QStringLiteral("\n\n") + error.message();
}

void applyOrTakeBack(vtl::db::Query &query, const QString &concerned)
{
    try {
        query.applyUpdates();
    } catch (const vtl::db::Error &error) {
        // A lost link refused nothing: what was typed stays pending for the next save.
        if (error.connectionLost())
            throw;
        query.cancelUpdates();
        rethrowAsEverydayRefusal(concerned);
    } catch (...) {
        query.cancelUpdates();
        throw;
    }
}

QString keptRowMessage(const QString &concerned)
{
    return text("refusal.kept.message", "%1: this row cannot be deleted, the program needs it.").arg(concerned);
}

} // namespace vtl
