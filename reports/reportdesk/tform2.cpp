/*
 * Single-pick dialog on top of PickDialog: the read-only grid lists id and name of a table,
 * narrowed by the two filter edits, and on close the current row's id and name become the
 * variables row's value and text, together with the filters used.
 */
#include "reports/reportdesk/tform2.h"

#include "common/widgets/gridcolumns.h"

namespace reportdesk {

TForm2::TForm2(vtl::db::Connection &connection, const QString &lang, QWidget *parent)
    : PickDialog(connection, lang, parent)
{
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns({vtl::widgets::column(QStringLiteral("Id"), QStringLiteral("id"), 125),
                         vtl::widgets::column(QStringLiteral("Description"), QStringLiteral("name"), 500)});
}

QString TForm2::listSql(const QString &table) const
{
    // The id is cast to text so that the id filter works as a LIKE pattern, just as the name
    // filter does.
    return QStringLiteral("select id, name from %1 where cast(id as char) like :ID and name like :NAME order by name")
        .arg(table);
}

void TForm2::FormShow()
{
    takeFilters();
    openList();
}

void TForm2::FormClose()
{
    // Write-back needs an open, non-empty list and picked equal to 1; any other close leaves the
    // row's value, text and filters as they were.
    if (SQLQuery1.isOpen() && !SQLQuery1.isEmpty() && picked == 1) {
        m_row->value = SQLQuery1.field(QStringLiteral("id")).toString();
        m_row->text = SQLQuery1.field(QStringLiteral("name")).toString();
        m_row->idFilter = Edit1->text();
        m_row->nameFilter = Edit2->text();
    }
}

void TForm2::DBGrid1DblClick()
{
    accept();
}

} // namespace reportdesk
