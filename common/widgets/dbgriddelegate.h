#pragma once
#include <QPointer>
#include <QStyledItemDelegate>

namespace vtl::widgets {

/// Paints DBGrid cells: check-box columns as a check box in the middle of the cell on
/// the column's colour; every other cell as the styled delegate does; the
/// editor of a secret column echoes no character. A cell editor
/// stays open while another window (a message box) or a popup has the focus; moving
/// on within the window ends its editing, and the grid ends it when its window closes.
class DBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    /// The cell editor made last, while it exists (the grid knows whether it is open).
    QWidget *lastEditor() const { return m_editor; }

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    mutable QPointer<QWidget> m_editor;
};

} // namespace vtl::widgets
