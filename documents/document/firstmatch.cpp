/*
 * Builds a typed look-up's parameters and runs statements in the caller's priority order on one
 * scratch query, returning the id and name of the first row found; callers put exact matches
 * first.
 */
#include "documents/document/firstmatch.h"

#include "common/db/query.h"
#include "documents/document/rules.h"

namespace document {

vtl::db::Params lookupParams(const QString &text)
{
    // Text that is not a whole number binds :ID as NULL, so no id comparison matches it.
    const std::optional<qint64> id = wholeNumber(text);
    return {{QStringLiteral("T"), text},
            {QStringLiteral("ID"), id ? QVariant(*id) : QVariant()},
            {QStringLiteral("LIKE"), QString(u'%' + text + u'%')}};
}

std::optional<Match> firstMatch(vtl::db::Query &scratch, const QStringList &statements, const vtl::db::Params &params)
{
    for (const QString &statement : statements) {
        // The scratch query keeps its parsed statement while the same look-up repeats.
        if (scratch.sql() != statement)
            scratch.setSql(statement);
        for (auto it = params.begin(); it != params.end(); ++it)
            scratch.setParam(it.key(), it.value());
        scratch.open();
        if (!scratch.isEmpty())
            return Match{scratch.field(QStringLiteral("kod")).toString(), scratch.field(QStringLiteral("name")).toString()};
    }
    return std::nullopt;
}

} // namespace document
