#pragma once

namespace vtl::db {

class Query;

/// Applies the query's pending changes of rows that exist (edits and deletes by key). A change
/// the server refuses is dropped, so the grid shows the stored row again; one that met a lost
/// link stays pending with what was typed, and the next apply stores it (the same values by
/// the same key, so a change that was stored after all is stored once more, unchanged).
/// Rethrows the error either way.
void applyKeepingLost(Query &query);

} // namespace vtl::db
