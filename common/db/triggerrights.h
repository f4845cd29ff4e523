#pragma once
#include <QString>

namespace vtl::db {

class Connection;
class Error;

/// The server refuses an account without SUPER to create or drop a trigger while it writes a
/// binary log, unless it runs with log_bin_trust_function_creators=1.
bool isBinlogTriggerRefusal(const Error &error);

/// The user's message for such a refusal: `what` could not be brought up to date, which account
/// lacks what and why, the server's own text, and what an administrator can do; `otherRemedy`
/// (may be empty) names another way than the server option.
QString binlogTriggerMessage(Connection &connection, const QString &what, const QString &otherRemedy,
                             const Error &error);

} // namespace vtl::db
