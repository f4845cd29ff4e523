#pragma once
#include <QDialog>

#include "ui_toptionsform.h"

namespace vantorel {

/// Language, default VAT rate and the sales chart switch.
class TOptionsForm : public QDialog, public Ui::TOptionsForm
{
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget *parent = nullptr);
};

} // namespace vantorel
