#pragma once
#include <QDialog>

#include "ui_tparolaform.h"

namespace vantorel {

/// The logged-in user changes his own password in vtl_users.
class TParolaForm : public QDialog, public Ui::TParolaForm
{
    Q_OBJECT
public:
    explicit TParolaForm(QWidget *parent = nullptr);
};

} // namespace vantorel
