/*
 * Tests the quick start wizard: the Wizard/Show key in config.ini, which makes it open at the
 * first show of the log-in window and which every way of closing stores from its check box; the
 * language choice, which retranslates every window and is written to GENERAL/language; the page it
 * opens on; its page buttons' menus; and its texts. config reads a key back, returning "<absent>"
 * for a missing one. startWithWizard writes the configuration, sets Show to -1 before start, and
 * registers the play callback before showing the log-in window, which is when the wizard opens.
 */
#include "common/inifile.h"
#include "main/forms.h"
#include "main/startup.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "main/twizardform.h"
#include "tests/main/programfixture.h"
#include "tests/support/gui.h"

#include <QMenu>
#include <QTest>

namespace vantorel::test {
namespace {

class WizardTest : public ProgramTest
{
protected:
    QString config(const QString &section, const QString &key) const
    {
        // "<absent>" tells a missing key apart from an empty value.
        return vtl::IniFile(path("config.ini")).read(section, key, "<absent>");
    }

    /// Starts the program with the wizard due at the first show and plays it there.
    void startWithWizard(const std::function<void()> &play, const QString &language = "en")
    {
        writeConfig({}, language);
        vtl::IniFile(path("config.ini")).write("Wizard", "Show", "-1");
        start();
        // The callback must be registered before the log-in window is shown, because the wizard
        // opens during that show.
        dialogs.answer([&](QDialog &) { play(); });
        vtl::test::showWindow(*LoginForm);
    }
};

TEST_F(WizardTest, ClearingTheBoxWritesZeroAndTheNextStartShowsNoWizard)
{
    startWithWizard([&] {
        EXPECT_TRUE(WizardForm->ShowW_cb->isChecked());
        WizardForm->ShowW_cb->setChecked(false);
        vtl::test::click(WizardForm->CloseBtn);
    });
    EXPECT_EQ(config("Wizard", "Show"), "0");
    EXPECT_EQ(dialogs.shown, QStringList{"vantorel::TWizardForm"});

    // The program restarts on the same config.ini. dialogs.shown still holds the first wizard, so
    // a size of 1 means nothing new opened.
    destroyForms();
    start();
    vtl::test::showWindow(*LoginForm);
    EXPECT_EQ(dialogs.shown.size(), 1) << "no wizard at the next start";
}

TEST_F(WizardTest, EveryWayOfClosingStoresTheBox)
{
    writeConfig();
    start();
    login("Administrator", "");
    // Alternating true, false, true makes every round change the stored value: -1, then 0, then -1
    // again.
    for (const bool checked : {true, false, true}) {
        dialogs.answer([&](QDialog &) {
            WizardForm->ShowW_cb->setChecked(checked);
            // Two ways of closing are covered: close() and Escape, which press sends to the
            // focused widget.
            if (checked)
                WizardForm->close();
            else
                vtl::test::press(Qt::Key_Escape);
        });
        MainForm->WizardMenu->trigger();
        EXPECT_EQ(config("Wizard", "Show"), checked ? "-1" : "0");
    }
}

// Before the log-in: every window changes at once, the choice is stored.
TEST_F(WizardTest, ChoosingBulgarianTranslatesEveryWindowAtOnce)
{
    startWithWizard([&] {
        EXPECT_EQ(WizardForm->PageControl1->currentWidget(), WizardForm->TabSheet1);
        EXPECT_EQ(WizardForm->Language->currentIndex(), 0);
        WizardForm->Language->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so the
        // test emits it to play that choice.
        emit WizardForm->Language->activated(1);
        EXPECT_EQ(WizardForm->Language->currentIndex(), 1);
        EXPECT_NE(WizardForm->CloseBtn->text(), "Close");
        EXPECT_EQ(WizardForm->ShowW_cb->text(), "Показвай съветника при следващо стартиране");
    });
    EXPECT_EQ(config("GENERAL", "language"), "bg");
    EXPECT_EQ(lang, "bg");
    EXPECT_EQ(LoginForm->windowTitle(), "Вход");
    EXPECT_EQ(MainForm->fakturaMenu->text(), "Фактура");
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(WizardTest, ChoosingTheLanguageAlreadySetStillWritesIt)
{
    writeConfig();
    start();
    login("Administrator", "");
    // Without the key the wizard shows English; choosing it stores the key anew.
    QFile::resize(path("config.ini"), 0);
    dialogs.answer([&](QDialog &) {
        EXPECT_EQ(WizardForm->Language->currentIndex(), 0) << "an absent key reads as English";
        // The current index is chosen again, and the key must still be written.
        emit WizardForm->Language->activated(0);
    });
    MainForm->WizardMenu->trigger();
    EXPECT_EQ(config("GENERAL", "language"), "en");
}

TEST_F(WizardTest, OpensOnTheStartPageWithTheStoredLanguage)
{
    writeConfig({}, "bg");
    start();
    login("Administrator", "");
    // The page is moved away from the start before opening, to check that opening resets it to
    // page 0.
    WizardForm->PageControl1->setCurrentIndex(3);
    dialogs.answer([&](QDialog &) {
        EXPECT_EQ(WizardForm->PageControl1->currentIndex(), 0);
        EXPECT_EQ(WizardForm->Language->currentIndex(), 1);
    });
    MainForm->WizardMenu->trigger();
}

TEST_F(WizardTest, PageButtonsDropTheMainWindowsMenus)
{
    writeConfig();
    start();
    login("Administrator", "");
    dialogs.answer([&](QDialog &) {
        EXPECT_EQ(WizardForm->nomenklaturibtn->menu(), MainForm->Nomenklaturipopup);
        EXPECT_EQ(WizardForm->dostavkibtn->menu(), MainForm->Dostavkipopup);
        EXPECT_EQ(WizardForm->prodagbibtn->menu(), MainForm->Prodagbipopup);
        // Settings has no menu attached, yet clicking it must still pop up NastroikiPopup.
        EXPECT_EQ(WizardForm->nastroikibtn->menu(), nullptr) << "Settings has no arrow";
        const std::pair<QToolButton *, QMenu *> pages[] = {{WizardForm->nastroikibtn, MainForm->NastroikiPopup},
                                                            {WizardForm->nomenklaturibtn, MainForm->Nomenklaturipopup},
                                                            {WizardForm->dostavkibtn, MainForm->Dostavkipopup},
                                                            {WizardForm->prodagbibtn, MainForm->Prodagbipopup}};
        for (auto [button, menu] : pages) {
            // The button's page is made current so the button is visible and can be clicked.
            WizardForm->PageControl1->setCurrentWidget(button->parentWidget());
            vtl::test::click(button, QPoint(4, button->height() / 2));
            // The menu may pop up only after events run, so the test waits up to 2000 ms. It is
            // hidden again before the next button.
            EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) << button->objectName().toStdString();
            menu->hide();
        }
    });
    MainForm->WizardMenu->trigger();
}

TEST_F(WizardTest, PageTextsKeepTheirBlanksAndParagraphs)
{
    writeConfig();
    start();
    // Checked before log-in: leading blanks, double spaces and blank lines between paragraphs must
    // survive exactly.
    EXPECT_EQ(WizardForm->Label5->text(),
              "   As you have already learnt, if an Item is listed as Non Service, it must be available / in stock to be "
              "sold.\n\n   You can enter / insert  everything available with the first document from the menu "
              "Supplies-> Warehouse Receipt and add more quantities with subsequent deliveries.");
    EXPECT_TRUE(WizardForm->Label2->text().startsWith(
        "   The Quick Start Wizard starts automatically when you run Vantorel for the first time after installation. \n\n   "));
    EXPECT_EQ(WizardForm->Label7->text(),
              "   Quick Start Wizard - Wizard Completed\n\n   Wizard completed its task.\n\n   Click Close to close the wizard.");
}

} // namespace
} // namespace vantorel::test
