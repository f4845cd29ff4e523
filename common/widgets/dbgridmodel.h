#pragma once
#include "common/db/query.h"
#include "common/widgets/dbgridcolumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace vtl::widgets {

/// A table model over a Query: one row per query row, read in place (no copy), one
/// column per DBGridColumn. Edits go into the query's current row (edit state, value
/// set) and wait there for the window to post and apply them. The rows of a paged
/// query are fetched as the views scroll to them.
class DBGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DBGridModel(QObject *parent = nullptr);

    void setQuery(vtl::db::Query *query);
    vtl::db::Query *query() const { return m_query; }

    /// No columns: one column per field of the query, titled with the field's name,
    /// made afresh at every open.
    void setColumns(const QList<DBGridColumn> &columns);
    const QList<DBGridColumn> &columns() const { return m_columns; }
    void setColumn(int column, const DBGridColumn &definition);
    /// The query's field index of a grid column, -1 when it shows no field.
    int fieldOf(int column) const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    bool isEditable(int column) const;

    /// Flips a check-box cell of the query's current row between "1" and "0".
    bool toggle(int column);

    /// The message of the last edit the query refused (a text that is no number for
    /// a number column ...), cleared by reading it.
    QString takeError();
    /// Counts resets and the rows inserted and removed in the query (not those read from
    /// the server), so that a view can tell whether its rows changed while a handler ran.
    quint64 layoutGeneration() const { return m_generation; }
    /// True while the model passes a change of the query's rows on to the views:
    /// a view's current row moving then follows the query and must not move it.
    bool isRelaying() const { return m_relaying; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    /// A paged query reads its next page when a view reaches the rows read so far.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    /// A column's definition changed (title, width, visibility ...) or all were replaced.
    void columnsChanged();

private:
    void queryReset();
    void resolveFields();
    bool setField(int row, int column, const QString &text);

    QPointer<vtl::db::Query> m_query;
    QList<DBGridColumn> m_columns;
    QList<int> m_fields;
    bool m_autoColumns = true;
    bool m_readOnly = false;
    QString m_error;
    quint64 m_generation = 0;
    bool m_relaying = false;
};

} // namespace vtl::widgets
