#pragma once
#include <QPoint>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class QTableView;
class QWidget;

/// Driving real widgets offscreen the way a user does: focus, keys, clicks.
namespace vtl::test {

/// Shows a window and waits until it is active, so that focus and keys work.
void showWindow(QWidget &window);
/// Gives `widget` the keyboard focus (its window must be shown).
void focus(QWidget *widget);
/// Types text into the widget that has the focus, key by key ("\\n" is Enter).
void type(const QString &text);
/// Presses one key in the widget that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// Focuses `widget` and types `text` into it.
void typeInto(QWidget *widget, const QString &text);

/// Clicks with the left button at `pos` of `widget` (its centre when pos is null).
void click(QWidget *widget, QPoint pos = {});
void doubleClick(QWidget *widget, QPoint pos = {});

/// The centre of a cell of a table in its viewport's coordinates (the cell is scrolled to).
QPoint cellCentre(QTableView *table, int row, int column);
void clickCell(QTableView *table, int row, int column);
void doubleClickCell(QTableView *table, int row, int column);
/// Opens the editor of a cell the way a user does (click, F2), replaces its text by
/// `text` and leaves it with Enter.
void editCell(QTableView *table, int row, int column, const QString &text);
/// Clicks the title of a column (by model column).
void clickTitle(QTableView *table, int column);

/// The ways a user scrolls a table up by a step: a notch of the wheel, arrow up, Page Up,
/// and the scroll bar's slider held and moved up by five rows.
enum class ScrollUp { Wheel, Arrow, PageUp, Slider };
/// What `column` shows in the rows of the viewport, top to bottom (a row cut at the bottom
/// edge included).
QStringList shownRows(QTableView *table, int column);
/// Scrolls `table` up step by step as `how` says until its first row is shown (for the keys:
/// is the current row) and returns what `column` showed at the start and after every step.
QList<QStringList> scrollUpToTheTop(QTableView *table, ScrollUp how, int column);

/// Renders `widget` into "<current folder>/screenshots/<name>.png"; returns the path.
QString grabToPng(QWidget *widget, const QString &name);

} // namespace vtl::test
