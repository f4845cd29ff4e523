#pragma once
#include <QDialog>

#include "ui_taboutform.h"

namespace vantorel {

/// The about box: the maker's web link and the icon credits.
class TAboutForm : public QDialog, public Ui::TAboutForm
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);
};

} // namespace vantorel
