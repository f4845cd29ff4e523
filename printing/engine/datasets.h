#pragma once
#include <QHash>
#include <QString>

namespace vtl::db {
class Query;
}

namespace vtl::report {

/// The datasets a report reads, by name (any case): printdock's `frDBDataSet1` over the
/// row's sql1 and `frDBDataSet2` over sql2. A band over a dataset that is absent or closed
/// prints as if it had no rows.
class DataSets
{
public:
    void add(const QString &name, const vtl::db::Query *query) { m_queries.insert(name.toLower(), query); }
    /// The query registered under the name, null when there is none.
    const vtl::db::Query *find(const QString &name) const { return m_queries.value(name.toLower()); }
    bool contains(const QString &name) const { return m_queries.contains(name.toLower()); }

private:
    QHash<QString, const vtl::db::Query *> m_queries;
};

/// The dataset names of the print table's two queries.
inline const QString masterDataSetName = QStringLiteral("frDBDataSet1");
inline const QString detailDataSetName = QStringLiteral("frDBDataSet2");

} // namespace vtl::report
