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
};

} // namespace vantorel
