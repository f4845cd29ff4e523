#pragma once
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/inifile.h"

#include <QMainWindow>
#include <memory>

#include "ui_tloginform.h"

namespace vantorel {

/// The first window of the program: connects to the database while it is created,
/// lists the users by the typed name and logs one in, then shows the main window.
class TLoginForm : public QMainWindow, public Ui::TLoginForm
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget *parent = nullptr);
    ~TLoginForm() override;

    /// The program's one database connection; every window works on it.
    const std::unique_ptr<vtl::db::Connection> MySQL51;
    /// The user list: id as kod, name and pass, filtered by the name box.
    vtl::db::Query SQLQuery1;

    /// Checks the typed password of the current user and, when right, logs him in.
    void login();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void MySQL51AfterConnect(vtl::db::Connection &connection);
    void SQLQuery1BeforeOpen();
    void Name_edChange();
    void HelpClick();

    const vtl::IniFile loginIni{vtl::loginFileName};
    const vtl::IniFile ini{vtl::configFileName};
    bool shown = false;
};

} // namespace vantorel
