/*
 * Lets a user set a new password in vtl_users in two modes, chosen by firstPasswordOf. For a
 * change of one's own, Accept checks the typed old password against the stored hash and replaces
 * it with a conditional update. For a first password, chooseFirstPassword hides the old-password
 * row and runs the dialog modally, and the update only takes a user whose stored password is
 * empty. In both modes the new password must be typed the same twice and is stored only as the
 * result of vtl::hashpassword.
 */
#include "main/tparolaform.h"

#include "common/seams/dialogrunner.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "main/forms.h"
#include "main/language.h"
#include "common/passwordcheck.h"
#include "main/siteaddresses.h"
#include "main/tloginform.h"

#include <QIcon>

namespace vantorel {

namespace {

// @user is the session variable that holds the logged-in user's id, so no id is bound here.
const char *const storedPassword = "select pass from vtl_users where id=@user";
// The stored value is part of the condition, so a password changed meanwhile by
// another session is not overwritten.
const char *const changePassword = "update vtl_users set pass=:PASS where id=@user and pass=:OLD";
// Only while the user still has no password: nobody chose one for him meanwhile.
const char *const firstPassword = "update vtl_users set pass=:PASS where id=:ID and pass=''";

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
    // Return moves from the old password to the new one, then to the confirmation, and on the last
    // field accepts.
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
    (Edit1->isHidden() ? Edit2 : Edit1)->setFocus();
}

bool TParolaForm::chooseFirstPassword(int id)
{
    // Set before the dialog runs so that Accept takes the first-password path. It is reset to -1
    // afterwards, together with the caption and the hidden row, so the next ordinary opening
    // changes one's own password.
    firstPasswordOf = id;
    const QString caption = windowTitle();
    setWindowTitle(inLanguage("Choose your password", "Изберете своя парола"));
    Label1->hide();
    Edit1->hide();
    const bool chosen = vtl::execDialog(*this) == QDialog::Accepted;
    Label1->show();
    Edit1->show();
    setWindowTitle(caption);
    firstPasswordOf = -1;
    return chosen;
}

void TParolaForm::AcceptBtnClick()
{
    vtl::guarded(this, [this] {
        // Checked first in both modes; on a mismatch the dialog stays open with the typed text.
        if (Edit3->text() != Edit2->text()) {
            vtl::showMessage("Your password and confirmation password do not match.!", this);
            return;
        }
        if (firstPasswordOf >= 0)
            return storeFirstPassword();
        vtl::db::Connection &connection = *LoginForm->MySQL51;
        const QVariant stored = connection.selectValue(storedPassword);
        // A null value means no row for @user; it gets the same message as a wrong old password.
        if (stored.isNull() || !vtl::checkpassword(Edit1->text(), stored.toString()).accepted) {
            vtl::showMessage(inLanguage("The old password is not correct.", "Старата парола не е вярна."), this);
            Edit1->setFocus();
            return;
        }
        // The stored hash, not the typed text, goes into OLD, so the update matches only while the
        // row is unchanged since the select.
        connection.exec(changePassword, {{"PASS", vtl::hashpassword(Edit2->text())}, {"OLD", stored}});
        // No row changed because the password changed in between; this is reported like a wrong
        // old password.
        if (connection.affectedRows() == 0) {
            vtl::showMessage(inLanguage("The old password is not correct.", "Старата парола не е вярна."), this);
            return;
        }
        vtl::showMessage("Your password has been changed.", this);
        close();
    });
}

void TParolaForm::storeFirstPassword()
{
    // Only the first-password path refuses an empty password; the match of the two fields was
    // checked already.
    if (Edit2->text().isEmpty()) {
        vtl::showMessage(inLanguage("Please choose a password that is not empty.", "Моля, изберете парола, която не е празна."),
                         this);
        Edit2->setFocus();
        return;
    }
    vtl::db::Connection &connection = *LoginForm->MySQL51;
    connection.exec(firstPassword, {{"PASS", vtl::hashpassword(Edit2->text())}, {"ID", firstPasswordOf}});
    if (connection.affectedRows() == 0) {
        vtl::showMessage(inLanguage("A password has been chosen for this user meanwhile; log in with it.",
                                    "Междувременно за този потребител е избрана парола; влезте с нея."),
                         this);
        // Rejecting makes chooseFirstPassword return false.
        reject();
        return;
    }
    vtl::showMessage("Your password has been changed.", this);
    accept();
}

void TParolaForm::HelpBtnClick()
{
    openhelp("password.html");
}

} // namespace vantorel
