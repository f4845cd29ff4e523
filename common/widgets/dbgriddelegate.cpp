/*
 * Paints check-box cells itself and leaves every other cell to the styled delegate. Editors of
 * secret columns are made password fields, and an editor stays open when focus leaves it only
 * briefly. paint() reads the model's CheckStateRole, createEditor() reads its secretRole, and
 * eventFilter() asks Edit whether a focus loss is final.
 */
#include "common/widgets/dbgriddelegate.h"

#include "common/widgets/dbgridcolumn.h"
#include "common/widgets/edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

namespace vtl::widgets {

void DBGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant check = index.data(Qt::CheckStateRole);
    if (!check.isValid())
        return QStyledItemDelegate::paint(painter, option, index);

    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget *widget = cell.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The background is drawn without the style's own indicator or text, so only the box drawn
    // below shows the value.
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QStyleOptionViewItem box = cell;
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &cell, widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &cell, widget));
    box.rect = QRect(QPoint(), size);
    box.rect.moveCenter(option.rect.center());
    box.state = (option.state & QStyle::State_Enabled) |
                (check.value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

QWidget *DBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    // Held in a guarded pointer, so lastEditor() returns null once this editor has been deleted.
    m_editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(m_editor.data()); line && index.data(secretRole).toBool())
        line->setEchoMode(QLineEdit::Password);
    return m_editor;
}

bool DBGridDelegate::eventFilter(QObject *editor, QEvent *event)
{
    // Returning false lets a brief focus loss pass without the base class committing and closing
    // the editor; only a loss that Edit counts as final ends editing.
    if (event->type() == QEvent::FocusOut && !Edit::focusLeavesForGood(static_cast<QFocusEvent *>(event)->reason()))
        return false;
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace vtl::widgets
