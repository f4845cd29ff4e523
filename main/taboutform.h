#pragma once
#include <QDialog>

#include "ui_taboutform.h"

namespace vantorel {

/// The about box: the maker's web link and the icon credits.
class TAboutForm : public QDialog, public Ui::TAboutForm
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);

    /// Opens the maker's web site in the default browser (a click on the address).
    void Label3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vantorel
