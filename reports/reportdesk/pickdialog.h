#pragma once
#include "common/db/query.h"
#include "reports/reportdesk/placeholders.h"
#include "ui_pickdialog.h"

#include <QDialog>

namespace vtl::db {
class Connection;
}

namespace reportdesk {

/// What the two pick dialogs share: the list of a master-list table's id and name,
/// filtered by the prefix filters, its keys, and the variables row it writes back into.
/// The list table is used only when the connected database holds a table of that name.
class PickDialog : public QDialog, public Ui::PickDialog
{
    Q_OBJECT
public:
    /// Shows the dialog modally for a variables row; what was picked is in the row.
    void pick(VariableRow &row);

    /// The list of the dialog's table.
    vtl::db::Query SQLQuery1;
    /// 1 once the user accepted (Enter, double-click, a toggle), 0 again after Esc.
    int picked = 0;

    void done(int result) override;
    /// Enter, a double click (single pick) and Select: picked := 1, close.
    void accept() override;
    /// Esc: picked := 0, close.
    void reject() override;

protected:
    PickDialog(vtl::db::Connection &connection, const QString &lang, QWidget *parent);

    /// The list statement over the quoted table name, with the parameters ID and NAME.
    virtual QString listSql(const QString &table) const = 0;
    virtual void FormShow() = 0;
    virtual void FormClose() = 0;
    /// A double click on the list.
    virtual void DBGrid1DblClick() = 0;

    /// Whether the row's table is one of the connected database.
    bool tableAvailable() const { return m_tableAvailable; }
    /// The table name as an identifier for a statement.
    QString quotedTable() const;
    /// Reopens the list with the filters (only for a table the database holds).
    void openList();
    /// Puts the row's last accepted filters into the filter fields.
    void takeFilters();
    /// Closes the dialog keeping `picked` as it is.
    void closeKeeping();
    void handle(const std::function<void()> &handler);

    vtl::db::Connection &m_connection;
    const QString lang;
    VariableRow *m_row = nullptr;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void helpClick();

    bool m_tableAvailable = false;
};

} // namespace reportdesk
