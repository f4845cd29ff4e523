/*
 * Drives Qt widgets for the tests the way a user would. Keys go to whichever widget has the focus,
 * clicks go to a given point that defaults to the widget's centre, and the table helpers turn a
 * row and column into a point in the viewport. After each action, settle runs the event loop once
 * so queued work finishes before the next step. scrollUpToTheTop records the rows visible after
 * each scroll step, so a test can compare what a user would see. grabToPng saves a widget's image
 * under screenshots in the current folder.
 */
#include "tests/support/gui.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

QWidget *focusTarget()
{
    QWidget *target = QApplication::focusWidget();
    // ADD_FAILURE marks the test failed but lets it go on; callers skip the key when there is no
    // target.
    if (!target)
        ADD_FAILURE() << "no widget has the keyboard focus";
    return target;
}

// Lets the event loop turn once, as it does between two actions of a real user
// (item views finish an edit through a queued call).
void settle()
{
    QApplication::processEvents();
}

QPoint centreOr(QWidget *widget, QPoint pos)
{
    // A null point, (0, 0), means the centre, so (0, 0) itself cannot be chosen.
    return pos.isNull() ? widget->rect().center() : pos;
}

} // namespace

void showWindow(QWidget &window)
{
    window.show();
    window.activateWindow();
    // An ASSERT in a void helper returns only from showWindow, not from the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "window did not become active";
}

void focus(QWidget *widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(widget->hasFocus()) << "could not focus " << widget->objectName().toStdString();
}

void type(const QString &text)
{
    // Key by key to whichever widget has the focus then: the first key may open an
    // editor (a grid cell) that takes the rest.
    for (QChar c : text) {
        QWidget *target = focusTarget();
        if (!target)
            return;
        // A newline is sent as the Return key, and ASCII characters as key clicks.
        if (c == u'\n')
            QTest::keyClick(target, Qt::Key_Return);
        else if (c.unicode() < 0x80)
            QTest::keyClick(target, c.toLatin1());
        else // QTest's own helpers know Latin-1 only; Cyrillic travels as event text
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        settle();
    }
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QWidget *target = focusTarget())
        QTest::keyClick(target, key, modifiers);
    settle();
}

void typeInto(QWidget *widget, const QString &text)
{
    focus(widget);
    type(text);
}

void click(QWidget *widget, QPoint pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, centreOr(widget, pos));
    settle();
}

void doubleClick(QWidget *widget, QPoint pos)
{
    // A real double click: a first click, then the second press reported as a double click.
    const QPoint at = centreOr(widget, pos);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

QPoint cellCentre(QTableView *table, int row, int column)
{
    const QModelIndex index = table->model()->index(row, column);
    // Scrolling first places the cell in the viewport, so visualRect gives a point that can be
    // clicked.
    table->scrollTo(index);
    return table->visualRect(index).center();
}

void clickCell(QTableView *table, int row, int column)
{
    click(table->viewport(), cellCentre(table, row, column));
}

void doubleClickCell(QTableView *table, int row, int column)
{
    doubleClick(table->viewport(), cellCentre(table, row, column));
}

void editCell(QTableView *table, int row, int column, const QString &text)
{
    clickCell(table, row, column);
    // F2 opens the editor, Ctrl+A selects the old text so the typed text replaces it, and Return
    // commits the edit.
    press(Qt::Key_F2);
    press(Qt::Key_A, Qt::ControlModifier);
    type(text);
    press(Qt::Key_Return);
}

void clickTitle(QTableView *table, int column)
{
    QHeaderView *header = table->horizontalHeader();
    // The section's midpoint in viewport coordinates, which already accounts for horizontal
    // scrolling.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    click(header->viewport(), QPoint(x, header->height() / 2));
}

QStringList shownRows(QTableView *table, int column)
{
    QStringList texts;
    const int first = table->rowAt(0);
    int last = table->rowAt(table->viewport()->height() - 1);
    // rowAt gives -1 below the last row, so a table shorter than the viewport ends at the model's
    // last row. In an empty table first is -1, and the list stays empty.
    if (last < 0)
        last = table->model()->rowCount() - 1;
    for (int row = std::max(first, 0); first >= 0 && row <= last; ++row)
        texts.append(table->model()->index(row, column).data().toString());
    return texts;
}

QList<QStringList> scrollUpToTheTop(QTableView *table, ScrollUp how, int column)
{
    QList<QStringList> shown{shownRows(table, column)};
    QScrollBar *bar = table->verticalScrollBar();
    const auto atTheTop = [&] {
        // Arrow and PageUp move the current row, so they reach the top at row 0. Wheel and Slider
        // move the scroll bar, so they reach the top at value 0.
        return how == ScrollUp::Arrow || how == ScrollUp::PageUp ? table->currentIndex().row() == 0 : bar->value() == 0;
    };
    for (int step = 0; !atTheTop(); ++step) {
        // A guard against looping forever when scrolling makes no progress.
        if (step == 10000) {
            ADD_FAILURE() << "the top was not reached";
            break;
        }
        switch (how) {
        case ScrollUp::Wheel: {
            const QPointF at = table->viewport()->rect().center();
            // A positive vertical delta of one wheel step scrolls up by one notch.
            QWheelEvent wheel(at, table->viewport()->mapToGlobal(at), {}, {0, QWheelEvent::DefaultDeltasPerStep},
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(table->viewport(), &wheel);
            break;
        }
        case ScrollUp::Arrow:
            QTest::keyClick(table, Qt::Key_Up);
            break;
        case ScrollUp::PageUp:
            QTest::keyClick(table, Qt::Key_PageUp);
            break;
        case ScrollUp::Slider:
            bar->setSliderDown(true);
            // In ScrollPerItem mode the slider counts rows, so the step is 5 rows; otherwise it
            // counts pixels, so the step is 5 times the first row's height. Holding the slider
            // down makes the move act like a drag.
            bar->setSliderPosition(bar->sliderPosition() -
                                   (table->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 5 : 5 * table->rowHeight(0)));
            bar->setSliderDown(false);
            break;
        }
        settle();
        shown.append(shownRows(table, column));
    }
    return shown;
}

QString grabToPng(QWidget *widget, const QString &name)
{
    QDir().mkpath(QStringLiteral("screenshots"));
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("screenshots/%1.png").arg(name));
    // The widget is rendered to an image even on the offscreen platform; a failed save fails the
    // test but still returns the path.
    EXPECT_TRUE(widget->grab().save(path)) << "could not write " << path.toStdString();
    return path;
}

} // namespace vtl::test
