#include "common/widgets/buttonedit.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>

namespace vtl::widgets {

namespace {

// Three dots, the usual sign of "more behind this button", drawn in the text colour.
QIcon ellipsisIcon(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int x : {3, 8, 13})
        painter.drawEllipse(QPointF(x, 9), 1.5, 1.5);
    return QIcon(pixmap);
}

} // namespace

ButtonEdit::ButtonEdit(QWidget *parent)
    : Edit(parent), m_button(addAction(ellipsisIcon(palette().color(QPalette::Text)), TrailingPosition))
{
    connect(m_button, &QAction::triggered, this, &ButtonEdit::buttonClicked);
}

} // namespace vtl::widgets
