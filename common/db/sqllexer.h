#pragma once
#include <QtGlobal>

// The few lexical rules of MySQL that decide where a parameter or a statement
// end may stand: quoted texts and names, and comments.
namespace vtl::db::sqllexer {

/// When a quoted text ('...', "...", `...`) or a comment (-- , #, /* */)
/// starts at `i`, the position just after it (or `n` when it is not closed);
/// otherwise `i`.
qsizetype skipQuotedOrComment(const char *s, qsizetype n, qsizetype i);

} // namespace vtl::db::sqllexer
