/*
 * Asks for the database account for one backup. Accept, or Enter in the password box, accepts;
 * Close rejects.
 */
#include "main/tbackupform.h"

#include <QIcon>

namespace vantorel {

TBackupForm::TBackupForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    AcceptBtn->setIcon(QIcon(":/icons/accept.svg"));
    CloseBtn->setIcon(QIcon(":/icons/close.svg"));
    connect(AcceptBtn, &QToolButton::clicked, this, &QDialog::accept);
    connect(CloseBtn, &QToolButton::clicked, this, &QDialog::reject);
    // Enter in the user box moves to the password box instead of accepting.
    connect(user, &QLineEdit::returnPressed, pass, qOverload<>(&QWidget::setFocus));
    connect(pass, &QLineEdit::returnPressed, this, &QDialog::accept);
}

// The password is typed anew for every backup.
void TBackupForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The user name stays from the last show, so focus goes to the password unless no user was
    // typed.
    pass->clear();
    (user->text().isEmpty() ? user : pass)->setFocus();
}

} // namespace vantorel
