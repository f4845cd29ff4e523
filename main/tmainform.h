#pragma once
#include "common/db/query.h"

#include <QList>
#include <QMainWindow>

#include "ui_tmainform.h"

namespace vantorel {

class TSalesChart;

/// The launcher window: toolbar, drop-down menus that start the modules and open the
/// program's own dialogs, and the sales chart in its bottom-right corner.
class TMainForm : public QMainWindow, public Ui::TMainForm
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);

    /// (Re)builds the Lists and Reports menus from the database in the language `lang`.
    /// A database error is thrown; the items appended so far stay.
    void TransMenu();

    /// The menu items of the drop-down menus that are components of the window, in
    /// menu order (the built Lists and Reports items are not among them).
    QList<QAction *> menuItems() const;
    /// The toolbar buttons that rights can forbid: every one but Close and Help.
    QList<QAction *> gatedButtons() const;

    /// Ends the caption with a blank and the version string, unless it already does.
    void showVersion();

    TSalesChart *grafika;

signals:
    /// The window has closed; the login window closes with it and the program ends.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void FormResize();
    void FormClose();
    void registerRights();
    /// Disables every menu item and button that rights can forbid (About stays), for
    /// any user but the administrator: what the first show does when it cannot read them.
    void lockGatedItems();
    /// Whether a user has logged in; before the log-in (the wizard at the login
    /// window) says that one has to log in first.
    bool loggedIn();

    void SkladovaMenuClick();
    void KorsklClick();
    void paydostmenuClick();
    void fakturaMenuClick(QAction *item);
    void KorfaktClick(QAction *item);
    void WastageMenuClick();
    void ProtocolMenuClick();
    void PlashtaneMenuClick();
    void Zaqvka_pnClick();
    void NomenklaturiClick(QAction *item);
    void SpravkiClick(QAction *item);
    void UserRightsMenuClick();
    void razhodibtnClick();
    void analyzesbtnClick();

    void FirmaMenuClick();
    void connectionMenuClick();
    void ArhivmenuClick();
    void PassMenuClick();
    void OptionsMenuClick();
    void SupportMenuClick();
    void WizardMenuClick();
    void AboutMenuClick();

    /// Makes the toolbar button of `button` drop down `menu` (below from its arrow, at
    /// the mouse from a click, and from a right click when `rightClick` is set).
    void dropdown(QAction *button, QMenu *menu, bool rightClick);
    /// The toolbar buttons' captions keep their mnemonic letters ("&Sales"): Alt and the
    /// letter opens a drop-down button's menu or starts the button's module.
    void keepMnemonics();
    void clearBuilt(QMenu *menu);

    /// "-d ... -o port" of the program's open connection, values enciphered afresh.
    QString connectionargs() const;
    /// " -q " and the enciphered "set @user:=<id>;" of the logged-in user.
    QString script() const;
    /// Starts `program` with `commandLine` when its executable is in the program folder.
    void launch(const QString &program, const QString &commandLine);

    vtl::db::Query SQLQuery1;
    bool firstshow = false;
};

} // namespace vantorel
