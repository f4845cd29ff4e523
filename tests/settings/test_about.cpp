/*
 * Tests that the About box and the help buttons of four settings windows open their web pages.
 * Each test writes a config whose language is "bg", starts the program and logs in as
 * Administrator with an empty password. It then sets an answer for the modal dialog before
 * triggering the menu action, and checks the URLs the desktop recorder caught.
 */
#include "main/forms.h"
#include "common/siteaddresses.h"
#include "main/taboutform.h"
#include "main/tcompanyform.h"
#include "main/tconnectionform.h"
#include "main/toptionsform.h"
#include "main/tparolaform.h"
#include "main/tmainform.h"
#include "tests/main/programfixture.h"
#include "tests/support/gui.h"

namespace vantorel::test {
namespace {

TEST_F(ProgramTest, AboutOpensTheMakersSiteAndHelpButtonsTheirPages)
{
    writeConfig({}, "bg");
    start();
    login("Administrator", "");
    // The answer runs while the dialog is open, so it must be set before the menu item is
    // triggered.
    dialogs.answer([&](QDialog &) {
        vtl::test::click(AboutForm->Label3);
        vtl::test::click(AboutForm->CloseBtn);
        EXPECT_FALSE(AboutForm->isVisible());
    });
    MainForm->AboutMenu->trigger();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0], QUrl(vtl::makerurl()));
    EXPECT_FALSE(AboutForm->Label4->text().isEmpty());
}

TEST_F(ProgramTest, HelpButtonsOpenTheirPageInTheConfiguredLanguage)
{
    writeConfig({}, "bg");
    start();
    login("Administrator", "");
    // The button is fetched by a lambda, so the form pointer is read only once that window's
    // dialog is open.
    const std::tuple<QAction *, std::function<QToolButton *()>, const char *> windows[] = {
        {MainForm->PassMenu, [] { return ParolaForm->HelpBtn; }, "password.html"},
        {MainForm->FirmaMenu, [] { return CompanyForm->HelpBtn; }, "company.html"},
        {MainForm->connectionMenu, [] { return ConnectionForm->HelpBtn; }, "database.html"},
        {MainForm->OptionsMenu, [] { return OptionsForm->HelpBtn; }, "options.html"}};
    for (const auto &[item, button, page] : windows) {
        dialogs.answer([&](QDialog &) { vtl::test::click(button()); });
        item->trigger();
        ASSERT_FALSE(desktop.opened.isEmpty());
        // takeLast removes the URL, so each pass checks only its own page; for OptionsMenu that is
        // helpbase() + "/help/bg/options.html".
        EXPECT_EQ(desktop.opened.takeLast(), QUrl(vtl::helpbase() + "/help/bg/" + page));
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
} // namespace vantorel::test
