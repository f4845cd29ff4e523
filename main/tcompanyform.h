#pragma once
#include <QDialog>

#include "ui_tcompanyform.h"

namespace vantorel {

/// Editor of the company's one row in vtl_company.
class TCompanyForm : public QDialog, public Ui::TCompanyForm
{
    Q_OBJECT
public:
    explicit TCompanyForm(QWidget *parent = nullptr);
};

} // namespace vantorel
