#pragma once
#include <QDialog>

#include "ui_tconnectionform.h"

namespace vantorel {

/// Points the program's connection at a database and stores the values that work in config.ini.
class TConnectionForm : public QDialog, public Ui::TConnectionForm
{
    Q_OBJECT
public:
    explicit TConnectionForm(QWidget *parent = nullptr);

    /// Reconnects with the typed values; when that works, stores them and closes.
    void AcceptBtnClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};

/// A whole number, blanks around it allowed; otherwise throws with the text
/// `"<text>" is an invalid integer`.
int strtoint(const QString &text);

} // namespace vantorel
