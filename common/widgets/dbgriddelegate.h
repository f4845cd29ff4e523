#pragma once
#include <QStyledItemDelegate>

namespace vtl::widgets {

/// Paints DBGrid cells: check-box columns as a check box in the middle of the cell on
/// the column's colour; every other cell as the styled delegate does. A cell editor
/// stays open while another window (a message box) or a popup has the focus, and when
/// its window closes; only moving on within the window ends its editing.
class DBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;
};

} // namespace vtl::widgets
