/*
 * Multi-pick dialog: a temporary copy of the list table, with a selected column added, holds the
 * ticks for this connection, and the grid shows that column as the only editable cell, a check
 * box. Every toggle writes the copy, the grid's current row and the variables row in that order,
 * then emits toggled. In MySQL a temporary table hides the permanent table of the same name for
 * its session, so once the copy exists, listSql reads the copy and earlier ticks show again when
 * the dialog reopens.
 */
#include "reports/reportdesk/tform3.h"

#include "common/db/connection.h"
#include "common/widgets/gridcolumns.h"

namespace reportdesk {
namespace {

// The copy and its source share one name; every row starts unticked with 0 as selected, and "if
// not exists" keeps an existing copy with its ticks.
const char *const selectionTableSql = "create temporary table if not exists %1 select id, name, 0 as selected from %1";
const char *const toggleSql = "update %1 set selected= :SELECTED where id= :ID";

} // namespace

TForm3::TForm3(vtl::db::Connection &connection, const QString &lang, QWidget *parent)
    : PickDialog(connection, lang, parent)
    , SQLQuery2(&connection)
{
    // Only the check box of a row can be switched in the list.
    vtl::widgets::DBGridColumn selected = vtl::widgets::column(QStringLiteral("Selected"), QStringLiteral("selected"), 81);
    selected.readOnly = false;
    selected.checkBox = true;
    selected.color = {};
    DBGrid1->setColumns({vtl::widgets::column(QStringLiteral("Id"), QStringLiteral("id"), 125),
                         vtl::widgets::column(QStringLiteral("Description"), QStringLiteral("name"), 425), selected});
    connect(DBGrid1, &vtl::widgets::DBGrid::cellClicked, this, [this](int column) {
        handle([this, column] { DBGrid1CellClick(column); });
    });
}

QString TForm3::listSql(const QString &table) const
{
    return QStringLiteral("select id, name, selected from %1 where cast(id as char) like :ID and name like :NAME "
                          "order by name")
        .arg(table);
}

void TForm3::FormShow()
{
    if (!tableAvailable())
        return;
    // The copy is only created while the row's value is still "-1"; for any other value the copy
    // made earlier is used as it is.
    if (m_row->value == QLatin1String("-1")) {
        SQLQuery2.setSql(QString::fromLatin1(selectionTableSql).arg(quotedTable()));
        SQLQuery2.execSql();
    }
    takeFilters();
    openList();
}

void TForm3::FormClose()
{
    if (SQLQuery1.isOpen() && !SQLQuery1.isEmpty() && picked == 1) {
        m_row->idFilter = Edit1->text();
        m_row->nameFilter = Edit2->text();
    }
}

void TForm3::DBGrid1DblClick()
{
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        return;
    picked = 1;
    // A double-click flips the current row: a selected value of 1 is removed, any other value is
    // added; picked = 1 lets FormClose save the filters.
    toggle(SQLQuery1.field(QStringLiteral("selected")).toInt() != 1);
}

void TForm3::DBGrid1CellClick(int column)
{
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty() || DBGrid1->column(column).field != QLatin1String("selected"))
        return;
    // The grid has switched the box already; its new value says what the click did.
    toggle(SQLQuery1.field(QStringLiteral("selected")).toString() == QLatin1String("1"));
}

// The database update runs first, so a failure leaves the variables row untouched and rethrows
// after undoing the grid's pending change.
void TForm3::toggle(bool add)
{
    const QString id = SQLQuery1.field(QStringLiteral("id")).toString();
    const QString name = SQLQuery1.field(QStringLiteral("name")).toString();
    try {
        m_connection.exec(QString::fromLatin1(toggleSql).arg(quotedTable()),
                          {{QStringLiteral("SELECTED"), add ? 1 : 0},
                           {QStringLiteral("ID"), SQLQuery1.field(QStringLiteral("id")).toLongLong()}});
    } catch (...) {
        // The row keeps what was picked before; the list shows it so again.
        if (SQLQuery1.state() != vtl::db::Query::State::Browse)
            SQLQuery1.cancel();
        throw;
    }
    // A check-box click can already have put the query into editing, so edit() is only called from
    // Browse.
    if (SQLQuery1.state() == vtl::db::Query::State::Browse)
        SQLQuery1.edit();
    SQLQuery1.field(QStringLiteral("selected")).setValue(add ? 1 : 0);
    SQLQuery1.post();
    // The value grows by ",<id> " and the text by "<br>{name}"; starting from "-1", ticking ids 5
    // then 12 gives "-1,5 ,12 ", and unticking 5 cuts ",5 " out to leave "-1,12 ". The trailing
    // space keeps ",5 " from matching inside ",51 ".
    const QString listed = u',' + id + u' ';
    const QString shown = QStringLiteral("<br>{") + name + u'}';
    if (add) {
        m_row->value += listed;
        m_row->text += shown;
    } else {
        m_row->value.remove(listed, Qt::CaseInsensitive);
        m_row->text.remove(shown, Qt::CaseInsensitive);
    }
    emit toggled();
}

} // namespace reportdesk
