#pragma once
#include <QDialog>

#include "ui_tparolaform.h"

namespace vantorel {

/// The logged-in user changes his own password in vtl_users.
class TParolaForm : public QDialog, public Ui::TParolaForm
{
    Q_OBJECT
public:
    explicit TParolaForm(QWidget *parent = nullptr);

    /// The first log-in of user `id`, who has no password: he chooses one (not empty, typed
    /// twice) before he may go on. Returns whether it was stored.
    bool chooseFirstPassword(int id);

    /// Checks the old password against the stored value and stores the new one in the
    /// safe form; closes the dialog when the password was changed.
    void AcceptBtnClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void storeFirstPassword();

    /// The user choosing his first password, -1 for a change of one's own.
    int firstPasswordOf = -1;
};

} // namespace vantorel
