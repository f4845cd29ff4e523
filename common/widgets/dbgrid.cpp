/*
 * A table view over a query: DBGridModel supplies the rows and columns, and DBGridDelegate the
 * editors. The grid keeps its current row and the query's current record in step both ways.
 * followQuery() moves the grid when the query moves, and currentChanged() moves the query when the
 * user moves, with m_followingQuery stopping the echo. Editing ends in closeEditor(), which shows
 * a refusal the model stored or emits editingDone(). The query may hold a gap of unread rows;
 * cursor moves, scrolling and resizing read pages into it so that it never comes into view.
 */
#include "common/widgets/dbgrid.h"

#include "common/db/query.h"
#include "common/seams/failure.h"
#include "common/seams/messageboxes.h"
#include "common/widgets/dbgriddelegate.h"
#include "common/widgets/dbgridmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QTimer>
#include <utility>

namespace vtl::widgets {

using vtl::db::Query;

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DBGridModel(this))
    , m_delegate(new DBGridDelegate(this))
    , m_editOnClick(new QTimer(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Typing starts editing. A click on the cell already current starts it through m_editOnClick,
    // only after the double-click interval, so a double click is not taken for an edit.
    setEditTriggers(AnyKeyPressed | EditKeyPressed);
    m_editOnClick->setSingleShot(true);
    connect(m_editOnClick, &QTimer::timeout, this, [this] {
        if (!isEditing() && currentIndex().isValid())
            edit(currentIndex());
    });
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    setHorizontalScrollMode(ScrollPerPixel);

    // Every row has the same height: the header then needs no per-row work for
    // hundreds of thousands of rows.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Eight pixels above the font height leave room for the editor's frame inside a row.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);

    QHeaderView *titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setMinimumSectionSize(8);

    connect(titles, &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    connect(this, &QAbstractItemView::clicked, this, &DBGrid::cellClick);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click cancels the edit that its first click scheduled.
        m_editOnClick->stop();
        emit cellDoubleClicked(index.column());
    });
    connect(m_model, &DBGridModel::columnsChanged, this, &DBGrid::applyColumns);
}

void DBGrid::setQuery(Query *query)
{
    if (Query *old = m_model->query())
        disconnect(old, nullptr, this, nullptr);
    m_model->setQuery(query);
    if (query)
        connect(query, &Query::currentRowChanged, this, &DBGrid::followQuery);
    // Puts the grid on the new query's current row at once.
    followQuery();
}

Query *DBGrid::query() const
{
    return m_model->query();
}

void DBGrid::setColumns(const QList<DBGridColumn> &columns)
{
    m_model->setColumns(columns);
    followQuery();
}

QList<DBGridColumn> DBGrid::columns() const
{
    QList<DBGridColumn> all;
    for (int i = 0; i < columnCount(); ++i)
        all.append(column(i));
    return all;
}

DBGridColumn DBGrid::column(int column) const
{
    DBGridColumn definition = m_model->columns().at(column);
    // The user may have dragged the width.
    if (!isColumnHidden(column))
        definition.width = columnWidth(column);
    return definition;
}

void DBGrid::setColumn(int column, const DBGridColumn &definition)
{
    m_model->setColumn(column, definition);
}

int DBGrid::columnCount() const
{
    return int(m_model->columns().size());
}

int DBGrid::columnOfField(const QString &field) const
{
    const QList<DBGridColumn> &all = m_model->columns();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DBGrid::setReadOnly(bool readOnly)
{
    if (readOnly)
        finishEditor(QAbstractItemDelegate::RevertModelCache);
    m_model->setReadOnly(readOnly);
}

bool DBGrid::isReadOnly() const
{
    return m_model->isReadOnly();
}

int DBGrid::selectedColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

QString DBGrid::selectedTitle(const QString &otherwise) const
{
    const int at = selectedColumn();
    return at >= 0 ? column(at).title : otherwise;
}

void DBGrid::setSelectedColumn(int column)
{
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    // Without a current row, nothing changes.
    if (row >= 0)
        setCurrentIndex(m_model->index(row, column));
}

QList<QPair<QString, QString>> DBGrid::translatableTexts() const
{
    QList<QPair<QString, QString>> texts;
    const QList<DBGridColumn> &all = m_model->columns();
    for (int i = 0; i < all.size(); ++i)
        texts.append({QStringLiteral("columns[%1].title.caption").arg(i), all[i].title});
    return texts;
}

void DBGrid::setTranslatableText(const QString &property, const QString &text)
{
    static const QRegularExpression path(QStringLiteral("^columns\\[(\\d+)\\]\\.title\\.caption$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = path.match(property);
    // "columns[2].title.caption", in any case, gives index 2; a path that does not match, or an
    // index outside the columns, is ignored.
    const int index = match.hasMatch() ? match.captured(1).toInt() : -1;
    if (index < 0 || index >= columnCount())
        return;
    // column() carries the width the user dragged, so a new title keeps it.
    DBGridColumn definition = column(index);
    definition.title = text;
    setColumn(index, definition);
}

void DBGrid::applyColumns()
{
    const QList<DBGridColumn> &all = m_model->columns();
    for (int i = 0; i < all.size(); ++i) {
        setColumnHidden(i, !all[i].visible);
        if (all[i].visible)
            setColumnWidth(i, all[i].width);
    }
}

int DBGrid::firstVisibleColumn() const
{
    for (int i = 0; i < columnCount(); ++i)
        if (!isColumnHidden(i))
            return i;
    return -1;
}

void DBGrid::followQuery()
{
    const Query *query = m_model->query();
    const int row = query && query->isOpen() ? query->recNo() : -1;
    // A row the model has not read yet, or a closed query, leaves the grid where it is.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Keeps the current column; with no current cell, the first visible column.
    const int column = currentIndex().isValid() ? currentIndex().column() : firstVisibleColumn();
    const QModelIndex target = m_model->index(row, column);
    if (!target.isValid() || target == currentIndex())
        return;
    // The window moved the cursor: what an open editor holds belongs to the row left.
    finishEditor(QAbstractItemDelegate::RevertModelCache);
    // While the grid follows, currentChanged() must not move the query back; the flag is restored
    // when the function returns.
    const QScopedValueRollback following(m_followingQuery, true);
    // With whole-row selection, the entire target row is selected.
    const auto rows = selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | rows);
    scrollTo(target);
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Taken before the base call, because an editor it closes may run a handler that changes the
    // rows.
    const quint64 generation = m_model->layoutGeneration();
    // Closes an open editor first: its editingDone() runs while the query is still on
    // the row that was edited.
    QTableView::currentChanged(current, previous);
    Query *query = m_model->query();
    // The query is not moved while the grid is following it, while the model is relaying a change,
    // or when there is no query or no current cell.
    if (m_followingQuery || m_model->isRelaying() || !query || !current.isValid())
        return;
    // The editingDone handler reopened or changed the rows: the grid follows the query.
    if (m_model->layoutGeneration() != generation)
        return followQuery();
    // Scrolling to it may have read rows before it.
    const int row = currentIndex().row();
    if (row < 0 || row == query->recNo())
        return;
    try {
        // If the move fails, the failure is shown and the grid goes back to the query's row.
        query->moveTo(row);
    } catch (const std::exception &error) {
        vtl::showFailure(error, this);
        followQuery();
    }
}

void DBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Read before the base call, which leaves the editing state.
    const bool wasEditing = state() == EditingState;
    QTableView::closeEditor(editor, hint);
    // Reverting, or closing when no edit was in progress, reports nothing.
    if (!wasEditing || hint == QAbstractItemDelegate::RevertModelCache)
        return;
    const QString refused = m_model->takeError();
    // A value the model refused while committing is shown instead of editingDone().
    if (!refused.isEmpty())
        return vtl::showError(refused, this);
    emit editingDone();
}

void DBGrid::finishEditor(QAbstractItemDelegate::EndEditHint hint)
{
    if (state() != EditingState)
        return;
    // Found through the delegate: while another window is active, or once this one
    // hides, the editor no longer has the application's focus.
    QWidget *editor = m_delegate->lastEditor();
    if (!editor || !viewport()->isAncestorOf(editor))
        return;
    if (hint != QAbstractItemDelegate::RevertModelCache)
        commitData(editor);
    closeEditor(editor, hint);
}

void DBGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    m_hide.shown(this);
}

void DBGrid::hideEvent(QHideEvent *event)
{
    QTableView::hideEvent(event);
    if (isEditing() && m_hide.endsEditing(this, event))
        finishEditor(m_hide.onHide == PendingEdit::Commit ? QAbstractItemDelegate::NoHint
                                                          : QAbstractItemDelegate::RevertModelCache);
}

bool DBGrid::appendsOnDown() const
{
    const Query *query = m_model->query();
    if (!query || !query->isOpen() || query->isEmpty() || m_model->isReadOnly())
        return false;
    // A new row the user has not touched is not followed by another.
    if (query->state() == Query::State::Insert && !query->isModified())
        return false;
    // Down appends only from the last row the model holds.
    return currentIndex().isValid() && currentIndex().row() == m_model->rowCount() - 1;
}

void DBGrid::mousePressEvent(QMouseEvent *event)
{
    // Recorded before the base press changes the current cell; only a press on the cell already
    // current schedules editing in cellClick().
    m_pressedCurrent = currentIndex().isValid() && indexAt(event->position().toPoint()) == currentIndex();
    QTableView::mousePressEvent(event);
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    // Any key cancels editing scheduled by a click.
    m_editOnClick->stop();
    Query *query = m_model->query();
    // The keypad modifier counts as plain, so the keypad's arrows behave like the others.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && event->key() == Qt::Key_Down && appendsOnDown()) {
        event->accept();
        // The open editor is committed first. Its editingDone handler may change the query, so
        // appendsOnDown() is checked again.
        finishEditor(QAbstractItemDelegate::NoHint);
        if (appendsOnDown()) {
            try {
                query->append();
            } catch (const std::exception &error) {
                vtl::showFailure(error, this);
            }
        }
        return;
    }
    // Escape outside an editor cancels the row's edit or insert; inside an editor it reaches the
    // editor as usual.
    if (plain && event->key() == Qt::Key_Escape && state() != EditingState && query &&
        (query->state() == Query::State::Edit || query->state() == Query::State::Insert)) {
        event->accept();
        query->cancel();
        return;
    }
    // Ctrl+End goes to the last row of the query, not of the rows read so far.
    if (event->key() == Qt::Key_End && event->modifiers().testFlag(Qt::ControlModifier) && query &&
        query->canFetchMore()) {
        try {
            // No return here: the base class then moves to the last row, which is now read.
            query->fetchLast();
        } catch (const std::exception &error) {
            vtl::showFailure(error, this);
        }
    }
    // Space on a check box column toggles the cell instead of opening an editor.
    if (plain && event->key() == Qt::Key_Space && state() != EditingState && currentIndex().isValid() &&
        m_model->columns().at(currentIndex().column()).checkBox) {
        event->accept();
        m_model->toggle(currentIndex().column());
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex DBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    QModelIndex target = QTableView::moveCursor(action, modifiers);
    const Query *query = m_model->query();
    // Home and End jump; every other move steps over no unread rows: they are read first,
    // from the side the cursor leaves.
    if (!query || action == MoveHome || action == MoveEnd)
        return target;
    // Reads pages until the move no longer steps over the gap, working the target out again after
    // each read, since the rows have moved.
    while (query->gapRow() >= 0 && currentIndex().isValid() && target.isValid()) {
        const int gap = query->gapRow();
        const int from = currentIndex().row();
        const int to = target.row();
        // Current row 10, target 30, gap at 20: down is true, so the page is read forwards after
        // the rows before the gap.
        const bool up = to < gap && gap <= from;
        const bool down = from < gap && gap <= to;
        // A move that does not cross the gap, or a failed read (already shown), ends the loop.
        if (!(up || down) || !fillGap(up))
            break;
        target = QTableView::moveCursor(action, modifiers);
    }
    return target;
}

void DBGrid::verticalScrollbarValueChanged(int value)
{
    // The direction comes from the value last seen; up is read as scrolling back towards the first
    // row.
    const bool upwards = value < m_scrolledTo;
    m_scrolledTo = value;
    QTableView::verticalScrollbarValueChanged(value);
    keepGapOutOfView(upwards);
}

void DBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    keepGapOutOfView(false);
}

// Whether the place of the unread rows lies within the viewport, between two rows shown or
// at its top or bottom edge with rows beyond it.
bool DBGrid::gapInView() const
{
    const Query *query = m_model->query();
    const int gap = query ? query->gapRow() : -1;
    const int rows = m_model->rowCount();
    if (gap < 0 || rows == 0)
        return false;
    // The gap's place: the top of row gap, or the bottom of the last row when the gap lies after
    // every row.
    const int y = gap < rows ? rowViewportPosition(gap) : rowViewportPosition(rows - 1) + rowHeight(rows - 1);
    const int height = viewport()->height();
    // A gap before the first row counts from the top edge on, one after the last row up to the
    // bottom edge, any other only strictly inside the viewport.
    return (gap == 0 ? y >= 0 : y > 0) && (gap == rows ? y <= height : y < height);
}

// The side kept in place is the current row's while it is shown, else the one the view
// scrolled away from.
void DBGrid::keepGapOutOfView(bool upwards)
{
    const Query *query = m_model->query();
    // m_fillingGap stops this from running again while fillGap() itself moves the scroll bar.
    if (m_fillingGap || !query)
        return;
    while (gapInView()) {
        const QModelIndex current = currentIndex();
        const bool currentShown = current.isValid() && viewport()->rect().intersects(visualRect(current));
        // While the current row is shown, the side it is on stays in place: a row at or after the
        // gap keeps the rows after it.
        if (!fillGap(currentShown ? current.row() >= query->gapRow() : upwards))
            return;
    }
}

// Reads one page into the gap from the side kept in place: after the rows before it, or
// before the rows after it, which the scroll bar then follows down by the rows read. False
// when the read failed (and the failure was shown).
bool DBGrid::fillGap(bool keepRowsAfter)
{
    Query *query = m_model->query();
    const QScopedValueRollback filling(m_fillingGap, true);
    try {
        const int read = query->fillGap(keepRowsAfter ? Query::Fill::Backwards : Query::Fill::Forwards);
        if (keepRowsAfter && read > 0) {
            // The view lays out the rows read later; the scroll bar needs their room now.
            updateGeometries();
            QScrollBar *bar = verticalScrollBar();
            // 50 rows read with per-pixel scrolling and a row height of 24 move the bar by 1200,
            // so the rows on screen stay where they were.
            bar->setValue(bar->value() + (verticalScrollMode() == ScrollPerItem ? read : read * rowHeight(0)));
        }
        return true;
    } catch (const std::exception &error) {
        vtl::showFailure(error, this);
        return false;
    }
}

void DBGrid::keyReleaseEvent(QKeyEvent *event)
{
    QTableView::keyReleaseEvent(event);
    emit keyReleased(event->key());
}

void DBGrid::cellClick(const QModelIndex &index)
{
    // std::exchange clears the flag, so it serves one click only.
    if (std::exchange(m_pressedCurrent, false) && (m_model->flags(index) & Qt::ItemIsEditable))
        m_editOnClick->start(QApplication::doubleClickInterval());
    // A click on a check box column toggles the cell; a failed toggle shows the error the model
    // stored, if there is one.
    if (m_model->columns().at(index.column()).checkBox && !m_model->toggle(index.column())) {
        const QString refused = m_model->takeError();
        if (!refused.isEmpty())
            vtl::showError(refused, this);
    }
    emit cellClicked(index.column());
}

} // namespace vtl::widgets
