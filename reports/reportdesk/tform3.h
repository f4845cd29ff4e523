#pragma once
#include "reports/reportdesk/pickdialog.h"

namespace reportdesk {

/// The multi-pick dialog of a "{cb_" placeholder: rows of the list table are ticked and
/// unticked in a selection table of the connection that bears the list table's name, and
/// every toggle is written into the variables row at once.
class TForm3 : public PickDialog
{
    Q_OBJECT
public:
    TForm3(vtl::db::Connection &connection, const QString &lang, QWidget *parent = nullptr);

    /// Creates the selection table.
    vtl::db::Query SQLQuery2;

signals:
    /// A row was ticked or unticked; the main window reruns the report when Automatic.
    void toggled();

protected:
    QString listSql(const QString &table) const override;
    void FormShow() override;
    void FormClose() override;
    void DBGrid1DblClick() override;

private:
    void DBGrid1CellClick(int column);
    /// Adds the list's current row to the picks or removes it from them.
    void toggle(bool add);
};

} // namespace reportdesk
