#include "main/tparolaform.h"

#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "main/forms.h"
#include "main/language.h"
#include "main/passwordcheck.h"
#include "main/siteaddresses.h"
#include "main/tloginform.h"

#include <QIcon>

namespace vantorel {

namespace {

const char *const storedPassword = "select pass from vtl_users where id=@user";
// The stored value is part of the condition, so a password changed meanwhile by
// another session is not overwritten.
const char *const changePassword = "update vtl_users set pass=:PASS where id=@user and pass=:OLD";

} // namespace

TParolaForm::TParolaForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    AcceptBtn->setIcon(QIcon(":/icons/accept.svg"));
    HelpBtn->setIcon(QIcon(":/icons/help.svg"));
    CloseBtn->setIcon(QIcon(":/icons/close.svg"));
    connect(AcceptBtn, &QToolButton::clicked, this, &TParolaForm::AcceptBtnClick);
    connect(HelpBtn, &QToolButton::clicked, this, &TParolaForm::HelpBtnClick);
    connect(CloseBtn, &QToolButton::clicked, this, &QDialog::close);
    connect(Edit1, &QLineEdit::returnPressed, Edit2, qOverload<>(&QWidget::setFocus));
    connect(Edit2, &QLineEdit::returnPressed, Edit3, qOverload<>(&QWidget::setFocus));
    connect(Edit3, &QLineEdit::returnPressed, this, &TParolaForm::AcceptBtnClick);
}

void TParolaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Passwords typed at an earlier opening are not shown again.
void TParolaForm::FormShow()
{
    for (QLineEdit *edit : {Edit1, Edit2, Edit3})
        edit->clear();
    Edit1->setFocus();
}

void TParolaForm::AcceptBtnClick()
{
    vtl::guarded(this, [this] {
        if (Edit3->text() != Edit2->text()) {
            vtl::showMessage("Your password and confirmation password do not match.!", this);
            return;
        }
        vtl::db::Connection &connection = *LoginForm->MySQL51;
        const QVariant stored = connection.selectValue(storedPassword);
        if (stored.isNull() || !checkpassword(Edit1->text(), stored.toString()).accepted) {
            vtl::showMessage(inLanguage("The old password is not correct.", "Старата парола не е вярна."), this);
            Edit1->setFocus();
            return;
        }
        connection.exec(changePassword, {{"PASS", hashpassword(Edit2->text())}, {"OLD", stored}});
        if (connection.affectedRows() == 0) {
            vtl::showMessage(inLanguage("The old password is not correct.", "Старата парола не е вярна."), this);
            return;
        }
        vtl::showMessage("Your password has been changed.", this);
        close();
    });
}

void TParolaForm::HelpBtnClick()
{
    openhelp("password.html");
}

} // namespace vantorel
