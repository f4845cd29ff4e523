/*
 * Runs the shipment-order window, a grid over the session's temporary worksheet that SQLQuery1
 * reads. Every open of SQLQuery1 passes through SQLQuery1BeforeOpen. That hook fills the worksheet
 * first with the fillStatements list whenever `built` is false. A new manufacturer selection, a
 * new day count, a refresh or a reconnection clears `built`, so the next reopen rebuilds the
 * table. Edits and deletions reach only the temporary table. Save writes the visible columns to an
 * HTML file and opens it.
 */
#include "lists/orders/tform1.h"

#include "lists/orders/fill.h"

#include "common/app/moduleconnection.h"
#include "common/app/suitedatabase.h"
#include "common/formats.h"
#include "common/privatefile.h"
#include "common/seams/desktop.h"
#include "common/seams/everydayrefusal.h"
#include "common/seams/filedialogs.h"
#include "common/widgets/gridcolumns.h"
#include "lists/orders/worksheet.h"

#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>

namespace orders {

using vtl::widgets::column;

namespace {

// With :zaqveni 1 only rows that still need ordering by either request are read; with 0 every row
// is.
const char *const worksheetSql =
    "select * from tmp_zaqvka where ( :zaqveni =1 and (zaqvka>0 or zaqvkamz>0)) or :zaqveni =0";
// Only the two request columns are written back, matched on the item id, which is unique per row
// because the fill groups by item.
const char *const worksheetUpdate = "update tmp_zaqvka set zaqvka=:ZAQVKA, zaqvkamz=:ZAQVKAMZ where kod=:KOD";
// Removes the row from the temporary worksheet only, never from the item tables.
const char *const worksheetDelete = "delete from tmp_zaqvka where kod=:KOD";
// Both request columns, by sales and by minimum quantity, share one title, width and three-decimal
// format.
vtl::widgets::DBGridColumn request(const QString &field)
{
    return column(QStringLiteral("Request"), field, 100, QStringLiteral("0.000"), true);
}

} // namespace

TForm1::TForm1(const QString &lang, const QStringList &arguments, QWidget *parent)
    : RegisterWindow(lang, arguments, QStringLiteral("orders.html"), parent), SQLQuery1(&MySQL51), m_arguments(arguments)
{
    setupUi(this);
    Form2 = std::make_unique<TForm2>(MySQL51, lang, this);
    SQLQuery1.setSql(QString::fromLatin1(worksheetSql));
    SQLQuery1.setUpdateSql(QString::fromLatin1(worksheetUpdate));
    SQLQuery1.setDeleteSql(QString::fromLatin1(worksheetDelete));
    // This hook is where the worksheet gets built, so every path that opens SQLQuery1 gets a
    // filled table.
    SQLQuery1.addBeforeOpen([this](vtl::db::Query &) { SQLQuery1BeforeOpen(); });
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumns({column(QStringLiteral("Id"), QStringLiteral("kod"), 70),
                         column(QStringLiteral("Description"), QStringLiteral("name"), 320),
                         column(QStringLiteral("Available"), QStringLiteral("kol_ost"), 100, QStringLiteral("0.000")),
                         column(QStringLiteral("Sold"), QStringLiteral("kol"), 100, QStringLiteral("0.000")),
                         request(QStringLiteral("zaqvka")),
                         vtl::widgets::DBGridColumn{.title = QStringLiteral("Available"), .field = QStringLiteral("kol_ost"),
                                                    .width = 100, .displayFormat = QStringLiteral("0.000")},
                         vtl::widgets::DBGridColumn{.title = QStringLiteral("Min.Quantity"), .field = QStringLiteral("zapas"),
                                                    .width = 110, .displayFormat = QStringLiteral("0.000")},
                         request(QStringLiteral("zaqvkamz")),
                         vtl::widgets::DBGridColumn{.title = QStringLiteral("Last Discounted Price"),
                                                    .field = QStringLiteral("lastprice"), .width = 160}});
    DBGrid1->setQuery(&SQLQuery1);

    connect(ToolButton2, &QAction::triggered, this, [this] { handle([this] { ToolButton2Click(); }); });
    connect(ToolButton3, &QAction::triggered, this, [this] { handle([this] { ToolButton3Click(); }); });
    connect(SaveBtn, &QAction::triggered, this, [this] { handle([this] { SaveBtnClick(); }); });
    connect(ToolButton4, &QAction::triggered, this, &TForm1::helpClick);
    connect(ToolButton1, &QAction::triggered, this, &QWidget::close);
    connect(proizvod, &vtl::widgets::ButtonEdit::buttonClicked, this, [this] { handle([this] { proizvodButtonClick(); }); });
    // Every keystroke in the manufacturer box clears `built` and rebuilds the worksheet, as does a
    // day change.
    connect(proizvod, &QLineEdit::textChanged, this, [this] { handle([this] { proizvodChange(); }); });
    connect(dni, &QSpinBox::valueChanged, this, [this] { handle([this] { proizvodChange(); }); });
    // The checkbox only re-reads the table with another :zaqveni, without refilling it.
    connect(zaqveni, &QCheckBox::toggled, this, [this] { handle([this] { reopen(); }); });
    connect(DBGrid1, &vtl::widgets::DBGrid::editingDone, this, [this] { handle([this] { DBGrid1EditingDone(); }); });
    // The filter catches F1 in the manufacturer box and opens the pick dialog.
    proizvod->installEventFilter(this);
    start();
}

TForm1::~TForm1() = default;

// Only a given host makes the start options count; the connection sends no preamble.
void TForm1::FormCreate()
{
    // Without a host option the connection keeps the settings it was constructed with.
    if (!option(u'h', QStringLiteral("host")).isEmpty())
        MySQL51.setSettings(vtl::moduleConnection(m_arguments));
    // The worksheet is a table of the session: a new session (a reconnection) fills it afresh.
    MySQL51.setAfterConnect([this](vtl::db::Connection &) { built = false; });
    // The first read comes right after the database is opened.
    vtl::openSuiteDatabase(MySQL51);
    reopen();
}

void TForm1::FormShow()
{
    showCaption(windowTitle());
}

void TForm1::SQLQuery1BeforeOpen()
{
    // A lost session is reopened here, before the worksheet is read from it.
    MySQL51.session();
    // The fill runs once per selection, day count and session. Later opens, such as a toggle of
    // the checkbox, read the rows already there, including edited requests.
    if (!built) {
        // The selection text is prefixed with "-1": ",3,5" becomes "-1,3,5" for find_in_set. An
        // empty box gives "-1", which matches only a manufacturer with that id.
        const vtl::db::Params fill{{QStringLiteral("proizvod"), QString(QStringLiteral("-1") + proizvod->text())},
                                   {QStringLiteral("dni"), dni->value()}};
        for (const QString &statement : fillStatements())
            MySQL51.exec(statement, fill);
        built = true;
    }
    SQLQuery1.setParam(QStringLiteral("zaqveni"), zaqveni->isChecked() ? 1 : 0);
}

// The query is closed first, so the following open runs the before-open hook again. Without a
// connection the grid stays closed.
void TForm1::reopen()
{
    SQLQuery1.close();
    if (MySQL51.isOpen())
        SQLQuery1.open();
}

void TForm1::proizvodChange()
{
    built = false;
    reopen();
}

// Refresh clears `built`, so the worksheet is refilled from current data and any edited requests
// are dropped.
void TForm1::ToolButton2Click()
{
    SQLQuery1.close();
    built = false;
    reopen();
}

void TForm1::DBGrid1EditingDone()
{
    // With no current row, or one without an item id, pending changes are dropped instead of
    // written.
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty() || SQLQuery1.field(QStringLiteral("kod")).value().isNull())
        return SQLQuery1.cancelUpdates();
    SQLQuery1.edit();
    SQLQuery1.post();
    // The grid's selected column title is passed along with the posted row.
    vtl::applyOrTakeBack(SQLQuery1, DBGrid1->selectedTitle(windowTitle()));
}

void TForm1::ToolButton3Click()
{
    // Same guard as for edits: with nothing to delete, pending changes are cancelled.
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty() || SQLQuery1.field(QStringLiteral("kod")).value().isNull())
        return SQLQuery1.cancelUpdates();
    SQLQuery1.remove();
    vtl::applyOrTakeBack(SQLQuery1, windowTitle());
}

void TForm1::proizvodButtonClick()
{
    // The box only changes when the dialog was accepted; the dialog's own text then holds the new
    // selection, and setting it triggers proizvodChange.
    if (Form2->choose(proizvod->text()))
        proizvod->setText(Form2->selected->text());
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // F1 in the manufacturer box opens the pick dialog and is consumed; other events go to the
    // base class.
    if (watched == proizvod && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        handle([this] { proizvodButtonClick(); });
        return true;
    }
    return RegisterWindow::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return void(close());
    RegisterWindow::keyPressEvent(event);
}

void TForm1::SaveBtnClick()
{
    // The suggested file name is "ShipmentOrder" followed by today's date in yyyy-MM-dd form and
    // ".html".
    CreateXLSHTMLFile(QStringLiteral("ShipmentOrder") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                          + QStringLiteral(".html"),
                      DBGrid1);
}

void TForm1::CreateXLSHTMLFile(const QString &fileName, vtl::widgets::DBGrid *grid)
{
    const QString chosen = vtl::chooseFile({.mode = vtl::FileRequest::Mode::Save,
                                            .path = fileName,
                                            .filter = QStringLiteral("HTML (*.HTML);;All Files (*.*)"),
                                            .defaultSuffix = QStringLiteral("html")});
    // A cancelled save dialog writes nothing.
    if (chosen.isEmpty())
        return;
    QStringList titles;
    QList<int> shown;
    // Hidden columns are skipped, and the titles and the per-row values keep the same column
    // order.
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->column(c).visible) {
            shown << c;
            titles << grid->column(c).title;
        }
    }
    QList<QStringList> rows;
    vtl::db::Query &data = *grid->query();
    if (data.isOpen()) {
        // Walks the query from the first row. The loop moves the grid's own cursor, and last()
        // leaves it on the final row instead of past the end.
        for (data.first(); !data.eof(); data.next()) {
            QStringList values;
            for (int c : shown)
                values << data.field(grid->column(c).field).toString();
            rows << values;
        }
        data.last();
    }
    // The worksheet shows the company's stock and sales: its owner's alone.
    vtl::writeFileReplacing(chosen, worksheetHtml(titles, rows));
    // The file is opened only if it exists after the write.
    if (QFile::exists(chosen))
        vtl::openFile(chosen, lang, this);
}

} // namespace orders
