#pragma once
#include <QDialog>

#include "ui_tsupportform.h"

namespace vantorel {

/// Sends a bug report or feature request to the support service and shows its answer.
class TSupportForm : public QDialog, public Ui::TSupportForm
{
    Q_OBJECT
public:
    explicit TSupportForm(QWidget *parent = nullptr);
};

} // namespace vantorel
