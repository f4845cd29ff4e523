/*
 * Binds the options dialog to the company's VAT rate through SQLQuery1 and to two local settings,
 * the monthly chart switch and the language. The VAT edit writes through the query on its own as
 * soon as editing ends, while the chart switch and the language are stored only by Accept. Each
 * showing reconnects the query to the login window's connection and reopens it, so the rate shown
 * is the one stored at that moment.
 */
#include "main/toptionsform.h"

#include "common/inifile.h"
#include "common/seams/guarded.h"
#include "main/forms.h"
#include "main/language.h"
#include "main/monthlychart.h"
#include "main/siteaddresses.h"
#include "main/tloginform.h"

#include <QIcon>

namespace vantorel {

namespace {

const char *const defaultVat = "select vat from vtl_company";
const char *const saveVat = "update vtl_company set vat= :VAT";

} // namespace

TOptionsForm::TOptionsForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    AcceptBtn->setIcon(QIcon(":/icons/accept.svg"));
    HelpBtn->setIcon(QIcon(":/icons/help.svg"));
    CloseBtn->setIcon(QIcon(":/icons/close.svg"));
    SQLQuery1.setSql(defaultVat);
    SQLQuery1.setUpdateSql(saveVat);
    // The edit shows and changes the query's vat field; the change reaches the database only in
    // DBEdit1EditingDone.
    DBEdit1->setField(&SQLQuery1, "vat");
    connect(DBEdit1, &vtl::widgets::DBEdit::editingDone, this, &TOptionsForm::DBEdit1EditingDone);
    connect(AcceptBtn, &QToolButton::clicked, this, &TOptionsForm::AcceptBtnClick);
    connect(HelpBtn, &QToolButton::clicked, this, &TOptionsForm::HelpBtnClick);
    connect(CloseBtn, &QToolButton::clicked, this, &QDialog::close);
    vtl::guarded(this, [this] { FormCreate(); });
}

void TOptionsForm::FormCreate()
{
    showsettings();
}

// Read again at every showing: the wizard may have changed the language meanwhile, and
// a box changed without Accept shows the stored state again.
void TOptionsForm::showsettings()
{
    CBMonthly->setChecked(monthlyChart());
    // Any configured language other than en selects index 1, which Accept stores as bg.
    Language->setCurrentIndex(vtl::configuredLanguage() == "en" ? 0 : 1);
}

void TOptionsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TOptionsForm::FormShow()
{
    // Two separate guards: a failure reading the settings does not keep the query from reopening,
    // and a database failure does not keep the settings from showing.
    vtl::guarded(this, [this] { showsettings(); });
    vtl::guarded(this, [this] {
        SQLQuery1.setConnection(LoginForm->MySQL51.get());
        // Closing first makes open() run the select again even when the query stayed open from an
        // earlier showing.
        SQLQuery1.close();
        SQLQuery1.open();
    });
}

void TOptionsForm::DBEdit1EditingDone()
{
    vtl::guarded(this, [this] {
        // Edit, post and applyUpdates in this order put the edited value into the row and send it
        // through saveVat.
        SQLQuery1.edit();
        SQLQuery1.post();
        SQLQuery1.applyUpdates();
    });
}

void TOptionsForm::AcceptBtnClick()
{
    vtl::guarded(this, [this] {
        storeMonthlyChart(CBMonthly->isChecked());
        // Index 0 is English and any other index Bulgarian; the combo box goes along to
        // changelanguage.
        changelanguage(Language->currentIndex() == 0 ? "en" : "bg", Language);
    });
}

void TOptionsForm::HelpBtnClick()
{
    openhelp("options.html");
}

} // namespace vantorel
