#include "main/twizardform.h"

#include "common/inifile.h"
#include "common/seams/guarded.h"
#include "main/forms.h"
#include "main/language.h"
#include "main/tmainform.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>

namespace vantorel {

namespace {

// A page button opens its menu of the main window where the mouse is; Lists,
// Supplies and Sales also drop it down from their arrow.
void dropsdown(QToolButton *button, const QString &icon, QMenu *menu, bool arrow)
{
    button->setIcon(QIcon(icon));
    if (arrow) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    QObject::connect(button, &QToolButton::clicked, menu, [menu] { menu->popup(QCursor::pos()); });
}

} // namespace

TWizardForm::TWizardForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    CloseBtn->setIcon(QIcon(":/icons/close.svg"));
    dropsdown(nastroikibtn, ":/icons/settings.svg", MainForm->NastroikiPopup, false);
    dropsdown(nomenklaturibtn, ":/icons/lists.svg", MainForm->Nomenklaturipopup, true);
    dropsdown(dostavkibtn, ":/icons/supplies.svg", MainForm->Dostavkipopup, true);
    dropsdown(prodagbibtn, ":/icons/sales.svg", MainForm->Prodagbipopup, true);
    connect(CloseBtn, &QToolButton::clicked, this, &QDialog::close);
    connect(Language, &QComboBox::activated, this, &TWizardForm::LanguageSelect);
}

void TWizardForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TWizardForm::FormShow()
{
    PageControl1->setCurrentWidget(TabSheet1);
    vtl::guarded(this, [this] {
        Language->setCurrentIndex(vtl::configuredLanguage() == "en" ? 0 : 1);
    });
}

void TWizardForm::LanguageSelect()
{
    vtl::guarded(this, [this] { changelanguage(Language->currentIndex() == 0 ? "en" : "bg", Language); });
}

void TWizardForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TWizardForm::FormClose()
{
    vtl::guarded(this, [this] { vtl::IniFile(vtl::configFileName).writeBool("Wizard", "Show", ShowW_cb->isChecked()); });
}

} // namespace vantorel
