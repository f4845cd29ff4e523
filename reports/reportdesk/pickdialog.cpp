/*
 * Base dialog for picking entries from a master-list table into a variables row. pick() records
 * the row, checks through information_schema whether the current database holds its table, then
 * runs the dialog modally. showEvent resets the list and calls the subclass's FormShow, and done()
 * calls FormClose while the row is still set. Edits to the filters reopen the list, and the ID and
 * NAME parameters are bound as prefix patterns before each open. Key presses in the filters and
 * the grid are filtered, so Enter accepts, Esc rejects and typing in the grid goes to the name
 * filter.
 */
#include "reports/reportdesk/pickdialog.h"

#include "common/db/connection.h"
#include "common/seams/desktop.h"
#include "common/seams/dialogrunner.h"
#include "common/seams/guarded.h"
#include "common/siteaddresses.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace reportdesk {
namespace {

// The table name is bound as the TABLE parameter, not spliced into the text.
const char *const tableExistsSql =
    "select count(*) from information_schema.tables where table_schema=database() and table_name= :TABLE";

bool isListMove(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right ||
           key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

PickDialog::PickDialog(vtl::db::Connection &connection, const QString &lang, QWidget *parent)
    : QDialog(parent)
    , SQLQuery1(&connection)
    , m_connection(connection)
    , lang(lang)
{
    setupUi(this);
    DBGrid1->setQuery(&SQLQuery1);
    for (QObject *watched : {static_cast<QObject *>(Edit1), static_cast<QObject *>(Edit2), static_cast<QObject *>(DBGrid1)})
        watched->installEventFilter(this);
    // Runs before every open. Edit1 holding "12" binds ID to "12%", and an empty filter binds "%".
    SQLQuery1.addBeforeOpen([this](vtl::db::Query &query) {
        query.setParam(QStringLiteral("ID"), Edit1->text() + u'%');
        query.setParam(QStringLiteral("NAME"), Edit2->text() + u'%');
    });
    const auto reopen = [this] {
        // Edits made while the dialog is hidden do not query.
        if (isVisible())
            handle([this] { openList(); });
    };
    connect(Edit1, &QLineEdit::textChanged, this, reopen);
    connect(Edit2, &QLineEdit::textChanged, this, reopen);
    connect(DBGrid1, &vtl::widgets::DBGrid::cellDoubleClicked, this, [this] { handle([this] { DBGrid1DblClick(); }); });
    connect(ToolButton1, &QToolButton::clicked, this, &PickDialog::accept);
    connect(ToolButton2, &QToolButton::clicked, this, &PickDialog::helpClick);
    connect(ToolButton3, &QToolButton::clicked, this, &PickDialog::closeKeeping);
}

void PickDialog::pick(VariableRow &row)
{
    m_row = &row;
    // Reset first, so a check that does not complete leaves false rather than the previous row's
    // result.
    m_tableAvailable = false;
    handle([this] {
        m_tableAvailable = !m_row->table.isEmpty() &&
                           m_connection.selectValue(QString::fromLatin1(tableExistsSql),
                                                    {{QStringLiteral("TABLE"), m_row->table}})
                                   .toLongLong() > 0;
    });
    vtl::execDialog(*this);
    // Cleared after closing, so openList and done() do nothing for a row that is gone.
    m_row = nullptr;
}

QString PickDialog::quotedTable() const
{
    QString name = m_row ? m_row->table : QString();
    // Backticks inside the name are doubled: table a`b becomes `a``b`. With no row the result is
    // two backticks.
    return u'`' + name.replace(u'`', QLatin1String("``")) + u'`';
}

void PickDialog::openList()
{
    if (!m_row || !m_tableAvailable)
        return;
    // The statement is built once per showing; showEvent clears it so the next showing builds it
    // for the current row's table.
    if (SQLQuery1.sql().isEmpty())
        SQLQuery1.setSql(listSql(quotedTable()));
    SQLQuery1.open();
}

void PickDialog::takeFilters()
{
    // Blocking the signals keeps setting the saved filters from reopening the list once per field.
    const QSignalBlocker blockId(Edit1);
    const QSignalBlocker blockName(Edit2);
    Edit1->setText(m_row->idFilter);
    Edit2->setText(m_row->nameFilter);
}

void PickDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Closing and clearing the statement makes openList build it anew for this row.
    SQLQuery1.close();
    SQLQuery1.setSql({});
    picked = 0;
    Edit2->setFocus();
    handle([this] { FormShow(); });
}

void PickDialog::done(int result)
{
    // FormClose runs only for a set row while the dialog shows, so done() on a hidden dialog skips
    // it.
    if (m_row && isVisible())
        handle([this] { FormClose(); });
    QDialog::done(result);
}

void PickDialog::accept()
{
    picked = 1;
    QDialog::accept();
}

void PickDialog::reject()
{
    picked = 0;
    QDialog::reject();
}

void PickDialog::closeKeeping()
{
    done(QDialog::Rejected);
}

void PickDialog::handle(const std::function<void()> &handler)
{
    vtl::guarded(this, handler);
}

void PickDialog::helpClick()
{
    vtl::openUrl(vtl::helpUrl(lang, QStringLiteral("reportdesk.html")), lang, this);
}

bool PickDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (isEnter(key->key())) {
        accept();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (watched != DBGrid1) {
        // In a filter field, Up and Down move focus into the list instead of moving the cursor.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            DBGrid1->setFocus();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // Arrows, paging and Ctrl or Alt chords keep their normal handling in the list.
    if (isListMove(key->key()) || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return QDialog::eventFilter(watched, event);
    // Any other key in the list goes on in the name filter, typed at its end.
    Edit2->setFocus();
    Edit2->end(false);
    // The original event is consumed by returning true. The copy keeps key, modifiers, text and
    // repeat count, so Edit2 inserts the same character.
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
    QCoreApplication::sendEvent(Edit2, &copy);
    return true;
}

} // namespace reportdesk
