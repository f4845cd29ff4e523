#pragma once
#include <QDialog>

#include "common/db/query.h"

#include "ui_toptionsform.h"

namespace vantorel {

/// Language, default VAT rate and the sales chart switch.
class TOptionsForm : public QDialog, public Ui::TOptionsForm
{
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget *parent = nullptr);

    /// The company's default VAT rate.
    vtl::db::Query SQLQuery1;

    /// Stores the chart switch and the language and applies the language; stays open.
    void AcceptBtnClick();
    /// Stores the VAT rate at once.
    void DBEdit1EditingDone();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void showsettings();
};

} // namespace vantorel
