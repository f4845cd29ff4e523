#pragma once
#include <QMainWindow>

#include "ui_tmainform.h"

namespace vantorel {

class TSalesChart;

/// The launcher window: toolbar, drop-down menus that start the modules and open the
/// program's own dialogs, and the sales chart in its bottom-right corner.
class TMainForm : public QMainWindow, public Ui::TMainForm
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);

    /// (Re)builds the Lists and Reports menus from the database in the language `lang`.
    void TransMenu();

    TSalesChart *grafika;
};

} // namespace vantorel
