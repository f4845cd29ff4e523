#pragma once
#include "common/translatable.h"
#include "common/widgets/dbgridcolumn.h"
#include "common/widgets/pendingedit.h"

#include <QTableView>

class QTimer;

namespace vtl::db {
class Query;
}

namespace vtl::widgets {

class DBGridDelegate;
class DBGridModel;

/// The rows a list reads at a time: a few screens, so that it opens at its first one.
constexpr int pageRows = 100;

/// The data-aware grid: shows the rows of a Query (read in place, so large results
/// scroll without copying) in the columns it is given. The grid's current row is the
/// query's cursor, both ways.
///
/// Editing: typing, F2 or a click on the current cell opens a cell editor; leaving it
/// (Enter, Tab, an arrow, a click elsewhere) puts the query's row in edit state, sets
/// the field and emits editingDone() before the cursor moves on, so the window's
/// handler posts and applies (or discards) the row it was edited on. Esc in the editor
/// takes the typing back; Esc outside it cancels the row's edit. Arrow down on the last
/// row appends a row without values (the window discards it when it has no key); left
/// untouched, moving away drops it again. A click on a check-box cell toggles it
/// between "1" and "0" (edit state, not posted) before cellClicked(). A cell editor
/// still open when the window closes or hides is left the same way, editingDone()
/// included (or its typing taken back, see setPendingEditOnHide()).
///
/// A keyed list read from both ends (Ctrl+End reads its last page, Query::fetchLast) has
/// unread rows between: the grid never shows the rows on either side of them as
/// neighbours. A cursor step across them or a scroll that brings them into view (wheel,
/// keys, the scroll bar) reads them first, a page at a time from the side the user looks
/// at, and the rows in view stay where they are.
///
/// Column titles are translatable as "columns[<i>].title.caption".
class DBGrid : public QTableView, public vtl::Translatable
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setQuery(vtl::db::Query *query);
    vtl::db::Query *query() const;

    /// The columns, hidden ones included, in grid order; none: one per field of the
    /// query, made at the open (the window then sets titles and widths by index).
    void setColumns(const QList<DBGridColumn> &columns);
    QList<DBGridColumn> columns() const;
    DBGridColumn column(int column) const;
    void setColumn(int column, const DBGridColumn &definition);
    int columnCount() const;
    /// The grid column showing `field` (any case), -1 when none does.
    int columnOfField(const QString &field) const;

    /// A read-only grid edits nothing and appends no rows.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    /// Whether a cell editor is open.
    bool isEditing() const { return state() == EditingState; }

    /// What closing or hiding the window does with an open cell editor; Commit by default.
    void setPendingEditOnHide(PendingEdit action) { m_hide.onHide = action; }
    PendingEdit pendingEditOnHide() const { return m_hide.onHide; }

    /// The column of the current cell, -1 when there is none.
    int selectedColumn() const;
    /// The title of the current cell's column, `otherwise` when there is none.
    QString selectedTitle(const QString &otherwise) const;
    void setSelectedColumn(int column);

    QList<QPair<QString, QString>> translatableTexts() const override;
    void setTranslatableText(const QString &property, const QString &text) override;

    DBGridModel *gridModel() const { return m_model; }

signals:
    /// A cell editor was left and its text is in the query's current row.
    void editingDone();
    void titleClicked(int column);
    void cellClicked(int column);
    void cellDoubleClicked(int column);
    void keyReleased(int key);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

protected slots:
    void verticalScrollbarValueChanged(int value) override;

private:
    void applyColumns();
    void followQuery();
    void finishEditor(QAbstractItemDelegate::EndEditHint hint);
    bool appendsOnDown() const;
    void cellClick(const QModelIndex &index);
    int firstVisibleColumn() const;
    bool gapInView() const;
    void keepGapOutOfView(bool upwards);
    bool fillGap(bool keepRowsAfter);

    DBGridModel *m_model;
    DBGridDelegate *m_delegate;
    HideWatch m_hide;
    bool m_followingQuery = false;
    // A click on the current cell opens its editor once no double click follows;
    // our own timer, so that typing right after the click still opens the editor.
    QTimer *m_editOnClick;
    bool m_pressedCurrent = false;
    int m_scrolledTo = 0;
    bool m_fillingGap = false;
};

} // namespace vtl::widgets
