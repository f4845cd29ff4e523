/*
 * Presents a Query's rows as a table model without copying them. setQuery() wires the query's
 * reset, row change, insert, fetch and remove signals to the matching model notifications, and
 * each relay runs under m_relaying so that views can tell these moves are not their own.
 * queryReset() rebuilds automatic columns from the query's fields, and resolveFields() maps each
 * column to a field index in m_fields, which data(), flags() and setField() read. Edits reach only
 * the query's current row, and refused values are kept for takeError().
 */
#include "common/widgets/dbgridmodel.h"

#include "common/db/query.h"
#include "common/widgets/displayformat.h"
#include "common/seams/failure.h"
#include "common/widgets/fieldcaption.h"

#include <QWidget>
#include <algorithm>
#include <utility>

namespace vtl::widgets {

using vtl::db::Query;

namespace {

// Marks the time the model passes a change of the query on to the views.
struct Relaying
{
    // Saves the flag's previous value before setting it, so a nested relay restores it correctly
    // when it ends.
    explicit Relaying(bool &flag) : flag(flag), was(std::exchange(flag, true)) {}
    ~Relaying() { flag = was; }
    bool &flag;
    bool was;
};

} // namespace

DBGridModel::DBGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void DBGridModel::setQuery(Query *query)
{
    // Only the old query's connections to this model are dropped.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (query) {
        connect(query, &Query::reset, this, &DBGridModel::queryReset);
        connect(query, &Query::rowChanged, this, [this](int row) {
            // With no columns there is no valid index range to report.
            if (!m_columns.isEmpty())
                emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        });
        // The query has already added or dropped the row; the model only tells the views.
        connect(query, &Query::rowInserted, this, [this](int row) {
            const Relaying relaying(m_relaying);
            beginInsertRows({}, row, row);
            endInsertRows();
            ++m_generation;
        });
        // Rows read from the server take no row from the views: their current row moves with them.
        connect(query, &Query::rowsFetched, this, [this](int first, int last) {
            const Relaying relaying(m_relaying);
            beginInsertRows({}, first, last);
            endInsertRows();
        });
        connect(query, &Query::rowRemoved, this, [this](int row) {
            const Relaying relaying(m_relaying);
            beginRemoveRows({}, row, row);
            endRemoveRows();
            ++m_generation;
        });
        // Once the query is deleted the QPointer is null, so this reset brings rowCount() to zero
        // and leaves every field unresolved.
        connect(query, &QObject::destroyed, this, [this] { queryReset(); });
    }
    // Resets even when the query is null, so that rows and fields match whatever query is now set.
    queryReset();
}

void DBGridModel::queryReset()
{
    const Relaying relaying(m_relaying);
    beginResetModel();
    bool columnsMade = false;
    // A closed query keeps the current columns, and only automatic columns are ever rebuilt.
    if (m_autoColumns && m_query && m_query->isOpen()) {
        QList<DBGridColumn> made;
        for (int i = 0; i < m_query->fieldCount(); ++i)
            made.append({.title = m_query->fieldName(i), .field = m_query->fieldName(i)});
        // Lists match when they have the same fields in the same order, whatever their titles and
        // widths. Example: columns id, name against refreshed fields id, name are kept; fields id,
        // name, price replace all three columns.
        const auto sameFields = [](const QList<DBGridColumn> &a, const QList<DBGridColumn> &b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const auto &x, const auto &y) { return x.field == y.field; });
        };
        // A refresh keeps the same fields: titles and widths the window gave them stay.
        if (!sameFields(made, m_columns)) {
            m_columns = made;
            columnsMade = true;
        }
    }
    // Runs inside the reset, so views never see columns mapped to stale field indexes.
    resolveFields();
    endResetModel();
    ++m_generation;
    // Listeners hear of the new list only when it was actually replaced.
    if (columnsMade)
        emit columnsChanged();
}

void DBGridModel::resolveFields()
{
    // An unknown field name or a closed query gives -1, so that column shows nothing and accepts
    // no edits.
    m_fields.clear();
    for (const DBGridColumn &column : m_columns)
        m_fields.append(m_query && m_query->isOpen() ? m_query->fieldIndex(column.field) : -1);
}

void DBGridModel::setColumns(const QList<DBGridColumn> &columns)
{
    // An empty list switches to automatic columns, which queryReset() builds if the query is open.
    m_autoColumns = columns.isEmpty();
    // The outer reset publishes the new list; queryReset() then runs its own reset to resolve the
    // fields.
    beginResetModel();
    m_columns = columns;
    endResetModel();
    queryReset();
    emit columnsChanged();
}

void DBGridModel::setColumn(int column, const DBGridColumn &definition)
{
    // column must be an existing index; m_fields has the same length, so both are updated in
    // place.
    m_columns[column] = definition;
    m_fields[column] = m_query && m_query->isOpen() ? m_query->fieldIndex(definition.field) : -1;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // The whole column is reported, since its field, format or colour may all have changed.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
    emit columnsChanged();
}

int DBGridModel::fieldOf(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

void DBGridModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Editability changes the flags of every cell, so all cells are reported.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool DBGridModel::isEditable(int column) const
{
    // Editable only when the grid is not read-only, the column resolved to a field, and the column
    // itself is not read-only.
    return !m_readOnly && fieldOf(column) >= 0 && !m_columns[column].readOnly;
}

bool DBGridModel::toggle(int column)
{
    // Without a current row (recNo() below zero), or for a non-editable or non-check-box column,
    // the value is left as it is.
    if (!m_query || m_query->recNo() < 0 || !isEditable(column) || !m_columns[column].checkBox)
        return false;
    // Any value other than "1" counts as unchecked, so toggling an empty or "0" cell writes "1".
    const bool checked = vtl::db::valueText(m_query->value(m_query->recNo(), fieldOf(column))) == u"1";
    return setField(m_query->recNo(), column, checked ? QStringLiteral("0") : QStringLiteral("1"));
}

QString DBGridModel::takeError()
{
    // Returns the message and empties m_error in one step.
    return std::exchange(m_error, {});
}

int DBGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_query || !m_query->isOpen() ? 0 : m_query->recordCount();
}

int DBGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DBGridModel::data(const QModelIndex &index, int role) const
{
    // fieldOf() gives -1 for an invalid index, so it is safe to call before index.isValid() is
    // checked.
    const int field = fieldOf(index.column());
    if (!index.isValid() || field < 0 || index.row() >= rowCount())
        return {};
    const DBGridColumn &column = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // Check boxes show no text; their state goes through CheckStateRole for the delegate to
        // draw.
        if (column.checkBox)
            return {};
        if (column.secret)
            return vtl::db::valueText(m_query->value(index.row(), field)).isEmpty() ? QString() : secretMask;
        return displayText(m_query->value(index.row(), field), column.displayFormat);
    case Qt::EditRole:
        // The editor starts from the stored text, not the formatted or masked one.
        return vtl::db::valueText(m_query->value(index.row(), field));
    case Qt::CheckStateRole:
        if (!column.checkBox)
            return {};
        return vtl::db::valueText(m_query->value(index.row(), field)) == u"1" ? Qt::Checked : Qt::Unchecked;
    case secretRole:
        return column.secret;
    case Qt::BackgroundRole:
        return column.color.isValid() ? QVariant(column.color) : QVariant();
    case Qt::TextAlignmentRole:
        if (column.checkBox)
            return int(Qt::AlignCenter);
        // Numeric fields align right and all others left, both centred vertically.
        return int((vtl::db::isNumeric(m_query->fieldInfo(field).type) ? Qt::AlignRight : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    default:
        return {};
    }
}

bool DBGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return setField(index.row(), index.column(), value.toString());
}

bool DBGridModel::setField(int row, int column, const QString &text)
{
    // Only the query's current row takes values: the grid keeps its current row there.
    if (!isEditable(column) || row != m_query->recNo())
        return false;
    const int field = fieldOf(column);
    // An unchanged value counts as success without entering edit state, so leaving an editor
    // untouched starts no edit.
    if (vtl::db::valueText(m_query->value(row, field)) == text)
        return true;
    // The message names the column as the user sees it, not the field behind it.
    if (const std::optional<QString> refused = refusedValue(m_query->fieldInfo(field).type, text, m_columns[column].title)) {
        // The refusal is kept for takeError(), and the query's state is not touched.
        m_error = *refused;
        return false;
    }
    try {
        // Only a browsing row is put into edit state; a row in any other state takes the value as
        // it is.
        if (m_query->state() == Query::State::Browse)
            m_query->edit();
        m_query->setValue(field, text);
        return true;
    } catch (const std::exception &error) {
        // Failures from edit() or setValue() become the error text, and the view only sees false.
        m_error = QString::fromUtf8(error.what());
        return false;
    }
}

bool DBGridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_query && m_query->canFetchMore();
}

void DBGridModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Views ask from their own events, where nothing above would show the failure.
    try {
        m_query->fetchMore();
    } catch (const std::exception &error) {
        // The message goes to the model's parent when that is a widget, otherwise to no parent.
        vtl::showFailure(error, qobject_cast<QWidget *>(QObject::parent()));
    }
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Check-box columns change only through toggle(), so they never get an editor.
    if (isEditable(index.column()) && !m_columns[index.column()].checkBox)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, and sections beyond the columns, fall back to the base class.
    if (orientation != Qt::Horizontal || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    // A title stands over its values: numbers to the right, check boxes in the middle.
    if (role == Qt::TextAlignmentRole) {
        const int field = fieldOf(section);
        if (m_columns[section].checkBox)
            return int(Qt::AlignCenter);
        // A column with no resolved field aligns left.
        if (field >= 0 && vtl::db::isNumeric(m_query->fieldInfo(field).type))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

} // namespace vtl::widgets
