#pragma once
#include "common/db/query.h"
#include "common/dialogs/tsearchform.h"
#include "lists/registers/registerwindow.h"
#include "ui_tmainform.h"

#include <memory>

namespace expenses {

/// The journal of incomes and expenses of a date range, newest first: entries are
/// added dated today, edited in the grid (their item and payment type picked from
/// lists) and deleted; every change is stored at once.
class TMainForm : public registers::RegisterWindow, public Ui::TMainForm
{
    Q_OBJECT
public:
    /// `arguments` are the program's command-line arguments without the program name.
    TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);
    ~TMainForm() override;

    /// The journal of the range d1..d2.
    vtl::db::Query SQLQuery1;
    std::unique_ptr<vtl::TSearchForm> SearchForm;

    void addbtnClick();
    void delbtnClick();
    void DBGrid1EditingDone();
    void DBGrid1DblClick(int column);

private:
    void FormCreate() override;
    void FormShow() override;
    void dateChange();
    void openJournal();
};

} // namespace expenses
