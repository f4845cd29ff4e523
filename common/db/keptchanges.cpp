/*
 * Sends a query's pending changes; on failure it drops them unless the connection was lost, then
 * rethrows the error.
 */
#include "common/db/keptchanges.h"

#include "common/db/error.h"
#include "common/db/query.h"

namespace vtl::db {

void applyKeepingLost(Query &query)
{
    try {
        query.applyUpdates();
    } catch (const Error &error) {
        if (!error.connectionLost())
            query.cancelUpdates();
        throw;
    } catch (...) {
        query.cancelUpdates();
        throw;
    }
}

} // namespace vtl::db
