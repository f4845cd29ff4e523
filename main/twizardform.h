#pragma once
#include <QDialog>

#include "ui_twizardform.h"

namespace vantorel {

/// Short pages that guide a new user through the first steps.
class TWizardForm : public QDialog, public Ui::TWizardForm
{
    Q_OBJECT
public:
    explicit TWizardForm(QWidget *parent = nullptr);
};

} // namespace vantorel
