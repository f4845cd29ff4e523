#pragma once
#include <QDialog>

#include "ui_tbackupform.h"

namespace vantorel {

/// The database account a backup is made with: asked at every backup, used for that one
/// dump and never stored.
class TBackupForm : public QDialog, public Ui::TBackupForm
{
    Q_OBJECT
public:
    explicit TBackupForm(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace vantorel
