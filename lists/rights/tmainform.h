#pragma once
#include "common/db/query.h"
#include "lists/registers/registerwindow.h"
#include "ui_tmainform.h"

namespace rights {

/// The administrator's editor of vtl_rights: the users but the administrator, and for
/// the selected one the rights of the main window's menu items and tool buttons, saved
/// the moment one is switched, and the general right to edit printed documents.
/// Started by the main program only; without its setscript the program ends.
class TMainForm : public registers::RegisterWindow, public Ui::TMainForm
{
    Q_OBJECT
public:
    /// `arguments` are the program's command-line arguments without the program name.
    TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);
    ~TMainForm() override;

    /// The users whose name holds the filter text, parameter NAME.
    vtl::db::Query SQLQuery1;
    /// The selected user's menu and tool button rights, parameter USERID.
    vtl::db::Query SQLQuery2;
    /// The selected user's general right, parameter USERID.
    vtl::db::Query SQLQuery3;

private:
    void FormCreate() override;
    void openUsers();
    void DataSource1DataChange();
    void SQLQuery3AfterOpen();
    void editfinishedChange(bool checked);
    void DBGrid2Changed();
    void ToolButton2Click();
    void closebtnClick();
    /// The id of the users list's current row, none without one.
    std::optional<qint64> currentUser();
};

} // namespace rights
