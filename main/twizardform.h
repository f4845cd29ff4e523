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

    /// Stores the chosen language and applies it to every window at once.
    void LanguageSelect();

    /// Closing by any way stores whether the wizard shows on the next start.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void FormClose();
};

} // namespace vantorel
