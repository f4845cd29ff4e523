/*
 * Runs the manufacturer pick dialog over vtl_manuf. choose() loads the query text and the incoming
 * selection, runs the dialog, and reports whether it ended accepted. While the dialog is shown,
 * the query reopens on each keystroke in the id and name boxes. Its before-open hook reads both
 * boxes and the selection text. Flipping a row's mark rewrites that text through withManufacturer,
 * and later opens mark rows from it.
 */
#include "lists/orders/tform2.h"

#include "common/seams/desktop.h"
#include "common/seams/dialogrunner.h"
#include "common/seams/guarded.h"
#include "common/siteaddresses.h"
#include "common/widgets/dbgridcolumn.h"
#include "lists/orders/worksheet.h"

#include <QKeyEvent>

namespace orders {

namespace {

// Both filters match from the start of the field: an id box holding "1" lists ids 1, 10, 12 and so
// on. A row is marked when find_in_set finds its id in the selection text.
const char *const manufacturersSql =
    "select id as kod,name, case when find_in_set(id,:selected) then 1 else 0 end as selected from vtl_manuf "
    "where id like concat(:kod,'%') and name like concat(:name,'%') order by name";

} // namespace

TForm2::TForm2(vtl::db::Connection &connection, const QString &lang, QWidget *parent)
    : QDialog(parent), SQLQuery1(&connection), m_lang(lang)
{
    setupUi(this);
    using vtl::widgets::DBGridColumn;
    Searchgrid->setColumns({DBGridColumn{.title = QStringLiteral("Id"), .field = QStringLiteral("kod"), .width = 70, .readOnly = true},
                            DBGridColumn{.title = QStringLiteral("Description"), .field = QStringLiteral("name"), .width = 300, .readOnly = true},
                            DBGridColumn{.title = QStringLiteral("Selected"), .field = QStringLiteral("selected"), .width = 80, .checkBox = true}});
    Searchgrid->setQuery(&SQLQuery1);
    // Parameters are read at each open, so the current box texts and selection always apply.
    SQLQuery1.addBeforeOpen([this](vtl::db::Query &) {
        SQLQuery1.setParam(QStringLiteral("name"), Edit2->text());
        SQLQuery1.setParam(QStringLiteral("kod"), Edit1->text());
        SQLQuery1.setParam(QStringLiteral("selected"), selected->text());
    });
    // Typing reopens the list only while the dialog is visible; reopen itself checks this.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { vtl::guarded(this, [this] { reopen(); }); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { vtl::guarded(this, [this] { reopen(); }); });
    // A click and Space on the "Selected" cell both flip the mark: the selection follows the mark.
    SQLQuery1.addDataChange([this](vtl::db::Query &, int column) {
        if (column >= 0 && column == SQLQuery1.fieldIndex(QStringLiteral("selected")))
            selectedChange();
    });
    connect(Searchgrid, &vtl::widgets::DBGrid::cellDoubleClicked, this, [this] { finish(1); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { finish(1); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { finish(0); });
    connect(ToolButton4, &QToolButton::clicked, this,
            [this] { vtl::openUrl(vtl::helpUrl(m_lang, QStringLiteral("search.html")), m_lang, this); });
    for (QWidget *watched : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Searchgrid)})
        watched->installEventFilter(this);
}

// Tag is reset before the dialog runs, so any way of closing it other than finish(1) reports not
// accepted.
bool TForm2::choose(const QString &selection)
{
    SQLQuery1.close();
    SQLQuery1.setSql(QString::fromLatin1(manufacturersSql));
    selected->setText(selection);
    Tag = 0;
    vtl::execDialog(*this);
    // Only the id filter is cleared for the next call; the name filter keeps its text.
    Edit1->clear();
    return Tag == 1;
}

// The first open waits until the dialog is shown, because reopen skips a hidden dialog.
void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Edit2->setFocus();
    vtl::guarded(this, [this] { reopen(); });
}

void TForm2::reopen()
{
    if (!isVisible())
        return;
    SQLQuery1.close();
    SQLQuery1.open();
}

// A row's mark counts as chosen only when its text is "1".
void TForm2::selectedChange()
{
    if (SQLQuery1.isEmpty())
        return;
    const bool chosen = SQLQuery1.field(QStringLiteral("selected")).toString() == QLatin1String("1");
    selected->setText(withManufacturer(selected->text(), SQLQuery1.field(QStringLiteral("kod")).value().toLongLong(), chosen));
}

void TForm2::finish(int result)
{
    Tag = result;
    close();
}

// From the edit boxes and the grid, Enter accepts and Escape rejects. Up and Down in an edit box
// move focus to the grid. Any other key released in the grid returns focus to the name box, with
// the cursor at its end and no text selected.
bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            finish(1);
            return true;
        }
        if (key == Qt::Key_Escape) {
            finish(0);
            return true;
        }
        if (watched != Searchgrid && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            Searchgrid->setFocus();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && watched == Searchgrid) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right
            && key != Qt::Key_PageUp && key != Qt::Key_PageDown) {
            Edit2->setFocus();
            Edit2->end(false);
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orders
