#pragma once
#include "common/db/connection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vtl::db {
class Query;
}

namespace document {

/// One row a look-up found: its id and name as text.
struct Match
{
    QString kod;
    QString name;
};

/// The parameters of a typed look-up: :T the text itself, :ID the whole number it holds
/// (NULL when it holds none, so that "12a" never finds id 12), :LIKE the text between two
/// "%" for a "contains" test.
vtl::db::Params lookupParams(const QString &text);

/// Runs the statements on `scratch` in turn with `params`; the first row of the first
/// statement that returns one wins. Each statement returns the columns `kod` and `name`.
std::optional<Match> firstMatch(vtl::db::Query &scratch, const QStringList &statements,
                                const vtl::db::Params &params);

} // namespace document
