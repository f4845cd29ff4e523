#pragma once
#include <QDialog>

#include "common/db/query.h"

#include "ui_tcompanyform.h"

namespace vantorel {

/// Editor of the company's one row in vtl_company; each field is saved when its editing ends.
class TCompanyForm : public QDialog, public Ui::TCompanyForm
{
    Q_OBJECT
public:
    explicit TCompanyForm(QWidget *parent = nullptr);

    /// The company's row; its update statement leaves `vat` to the options dialog.
    vtl::db::Query SQLQuery1;

    /// Stores the row at once, after the editing of `field` ended.
    void edited(vtl::widgets::DBEdit *field);
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
};

} // namespace vantorel
