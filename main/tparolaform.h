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

    /// Checks the old password against the stored value and stores the new one in the
    /// safe form; closes the dialog when the password was changed.
    void AcceptBtnClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};

} // namespace vantorel
