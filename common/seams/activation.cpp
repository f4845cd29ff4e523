/*
 * Picks the window that a modal box returns to, and activates that window again afterwards unless
 * it is hidden or another modal widget is still open.
 */
#include "common/seams/activation.h"

#include <QApplication>
#include <QWidget>

namespace vtl {

QWidget *openingWindow(QWidget *parent)
{
    return parent ? parent->window() : QApplication::activeWindow();
}

void returnActivation(QWidget *window)
{
    if (!window || !window->isVisible() || QApplication::activeModalWidget())
        return;
    window->activateWindow();
}

} // namespace vtl
