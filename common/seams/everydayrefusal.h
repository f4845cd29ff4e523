#pragma once
#include <QString>

#include <optional>

namespace vtl::db {
class Error;
class Query;
}

namespace vtl {

/// The database's refusals a user meets in daily work, in the program's language (its
/// catalogue's "refusal.*" entries), naming what they concern, `concerned` (a list, a
/// field, a document line), with the server's own text below as the detail: a row still
/// in use (1451, 1217), a text too long for its field (1406), a value that must be unique
/// and is there already (1062), a value out of the field's range (1264). Nothing for any
/// other error.
std::optional<QString> everydayRefusal(const vtl::db::Error &error, const QString &concerned);

/// Applies the query's pending changes. A change the server refuses is taken back at once,
/// so that what shows is what is stored and the next change goes without it, and the error
/// goes on as its everyday refusal about `concerned` (any other error as it is). A change
/// that met a lost link stays pending, so that the next save stores what was typed.
void applyOrTakeBack(vtl::db::Query &query, const QString &concerned);

/// The message of a delete that removed nothing: the row is one the program keeps.
QString keptRowMessage(const QString &concerned);

} // namespace vtl
