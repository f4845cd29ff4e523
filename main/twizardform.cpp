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

// A page button opens the menu of the main window's toolbar button `mainButton` where
// the mouse is; Lists, Supplies and Sales also drop it down from their arrow. It is
// usable exactly while that toolbar button is: the user's rights close both.
void dropsdown(QToolButton *button, const QString &icon, QAction *mainButton, bool arrow)
{
    QMenu *menu = mainButton->menu();
    button->setIcon(QIcon(icon));
    if (arrow) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    QObject::connect(button, &QToolButton::clicked, menu, [menu] { menu->popup(QCursor::pos()); });
    button->setEnabled(mainButton->isEnabled());
    QObject::connect(mainButton, &QAction::enabledChanged, button, &QWidget::setEnabled);
}

} // namespace

TWizardForm::TWizardForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    CloseBtn->setIcon(QIcon(":/icons/close.svg"));
    dropsdown(nastroikibtn, ":/icons/settings.svg", MainForm->nastroikibtn, false);
    dropsdown(nomenklaturibtn, ":/icons/lists.svg", MainForm->nomenklaturibtn, true);
    dropsdown(dostavkibtn, ":/icons/supplies.svg", MainForm->dostavkibtn, true);
    dropsdown(prodagbibtn, ":/icons/sales.svg", MainForm->prodagbibtn, true);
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
