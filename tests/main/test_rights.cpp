/*
 * Checks how the main window registers its menu items and toolbar buttons as vtl_rights rows for
 * the logged-in user, and how it enables or disables them from those rows. RightsTest's SetUp only
 * writes the config and adds the clerk, leaving start and login to startAs. That way a test can
 * first seed rows with forbid or break a table. In these rows, ismenu 1 marks a menu item and 2 a
 * toolbar button; rows and row read them back for comparison. The RightsFailClosed suite breaks
 * the rights or menu tables during the start to check that gated items stay disabled and exactly
 * one error is shown.
 */
#include "main/forms.h"
#include "main/startup.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "main/twizardform.h"
#include "tests/main/programfixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <ostream>

namespace vantorel::test {
namespace {

// Id of the non-administrator user who owns every row the helpers read or write.
constexpr int clerk = 7;

class RightsTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeConfig();
        addUser(clerk, "Clerk", "x");
    }

    void startAs(const QString &name)
    {
        start();
        login(name, "x");
        // A failed ASSERT here returns only from this helper, so the calling test carries on after
        // it.
        ASSERT_TRUE(MainForm->isVisible());
    }

    static void forbid(const QString &description, int ismenu)
    {
        // Inserts a row for the clerk with allowed 0, isdeprecated 0 and an empty caption. ismenu
        // 1 names a menu item and 2 a toolbar button.
        db().exec("insert into vtl_rights (userid,description,caption,allowed,ismenu,isdeprecated)"
                  " values (:USERID,:DESCRIPTION,'',0,:ISMENU,0)",
                  {{"USERID", clerk}, {"DESCRIPTION", description}, {"ISMENU", ismenu}});
    }

    // Looks up the main window's child action by object name; the result is nullptr if there is
    // none.
    static QAction *item(const char *name) { return MainForm->findChild<QAction *>(name); }

    // Returns the descriptions of the clerk's rows of one kind and deprecation state. They are
    // sorted case-insensitively, like the expected lists they are compared with.
    static QStringList rows(int ismenu, int isdeprecated)
    {
        QStringList names;
        vtl::db::Query q(&db());
        q.setSql("select description from vtl_rights where userid= :ID and ismenu= :ISMENU and isdeprecated= :DEP");
        q.setParam("ID", clerk);
        q.setParam("ISMENU", ismenu);
        q.setParam("DEP", isdeprecated);
        q.open();
        for (q.first(); !q.eof(); q.next())
            names.append(q.field("description").toString());
        names.sort(Qt::CaseInsensitive);
        return names;
    }

    static QString row(const QString &description, const QString &columns)
    {
        // The columns text is pasted into the SQL unquoted, and concat_ws joins the values with
        // '/'. For example, "caption,allowed,isdeprecated" gives "Options/0/0".
        return db()
            .selectValue("select concat_ws('/'," + columns + ") from vtl_rights where userid= :ID and description= :D",
                         {{"ID", clerk}, {"D", description}})
            .toString();
    }
};

TEST_F(RightsTest, AdministratorIsNeitherRegisteredNorRestricted)
{
    // The administrator is user 0. The password is set to x so that startAs can log in with it.
    db().exec("update vtl_users set pass='x' where id=0");
    // This row would forbid the invoice item for the administrator. The count below stays at 1, so
    // nothing new is registered for him and this row disables nothing.
    db().exec("insert into vtl_rights (userid,description,allowed,ismenu) values (0,'fakturaMenu',0,1)");
    startAs(db().selectValue("select name from vtl_users where id=0").toString());
    EXPECT_EQ(db().selectValue("select count(*) from vtl_rights").toInt(), 1);
    for (QAction *action : MainForm->menuItems() + MainForm->ToolBar1->actions())
        if (action->isVisible()) {
            EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        }
}

TEST_F(RightsTest, RegistersEveryVisibleItemAndEveryButtonButCloseAndHelp)
{
    // Seeds an existing, deprecated OptionsMenu row with an old caption and allowed 0, to show how
    // the registration treats a row that is already there.
    db().exec("insert into vtl_rights (userid,description,caption,allowed,ismenu,isdeprecated)"
              " values (:ID,'OptionsMenu','old caption',0,1,1)",
              {{"ID", clerk}});
    startAs("Clerk");
    QStringList menus{"AboutMenu",      "FirmaMenu",     "Korfakt",      "Korskl",        "OptionsMenu",
                      "PassMenu",       "PlashtaneMenu", "ProfCorMenu",  "ProfMenu",      "ProtocolMenu",
                      "SalRecCorMenu",  "SalRecMenu",    "SkladovaMenu", "SupportMenu",   "UserRightsMenu",
                      "WastageMenu",    "WizardMenu",    "Zaqvka_pn",    "connectionMenu", "fakturaMenu",
                      "paydostmenu",    "UsersListMenu"};
    menus.sort(Qt::CaseInsensitive);
    EXPECT_EQ(rows(1, 0), menus) << "Archive is hidden without the dump tool and so not registered";
    // Eight button rows are expected. Close and Help are not among them.
    EXPECT_EQ(rows(2, 0), (QStringList{"analyzesbtn", "dostavkibtn", "nastroikibtn", "nomenklaturibtn", "OrdersBtn",
                                       "prodagbibtn", "razhodibtn", "spravkibtn"}));
    EXPECT_EQ(row("fakturaMenu", "caption"), "Invoice");
    // an existing row gets the current caption and counts again; allowed stays as it was
    EXPECT_EQ(row("OptionsMenu", "caption,allowed,isdeprecated"), "Options/0/0");
    EXPECT_FALSE(item("OptionsMenu")->isEnabled());
    // Worked count: 22 menu rows plus 8 button rows, less OptionsMenu (whose allowed 0 is kept)
    // and less the 5 new administrator rows that start at 0 (UserRightsMenu, UsersListMenu,
    // FirmaMenu, connectionMenu, WizardMenu), gives 24. Arhivmenu is not registered here.
    EXPECT_EQ(db().selectValue("select count(*) from vtl_rights where userid= :ID and allowed=1", {{"ID", clerk}}).toInt(),
              menus.size() + 8 - 1 - 5)
        << "new rows take the table's default but the administrator's items";
}

// A new user's rows for the administrator's items (his users, their rights, the company's
// settings, the backup) start not allowed, so a clerk who adds a user cannot give that user
// the rights editor or the company's VAT; the administrator's grant holds across the next
// registrations.
TEST_F(RightsTest, TheAdministratorsItemsStartNotAllowedUntilTheAdministratorGrantsThem)
{
    // The administrator's items as this test defines them. Arhivmenu is among them, so the dump
    // tool is added next.
    const QStringList administrative{"UserRightsMenu", "UsersListMenu", "FirmaMenu", "OptionsMenu",
                                     "connectionMenu", "Arhivmenu",     "WizardMenu"};
    addModule("mysqldump"); // Archive shows, and so is registered
    startAs("Clerk");
    for (const QString &name : administrative) {
        // Each row is registered as a menu row with allowed 0, and its item is disabled.
        EXPECT_EQ(row(name, "allowed,ismenu"), "0/1") << name.toStdString();
        EXPECT_FALSE(item(name.toLatin1().constData())->isEnabled()) << name.toStdString();
    }
    EXPECT_EQ(row("UsersListMenu", "caption"), "Users");
    EXPECT_TRUE(item("fakturaMenu")->isEnabled());
    EXPECT_TRUE(item("PassMenu")->isEnabled());
    MainForm->TransMenu(); // a change of language rebuilds the Lists menu
    const QList<QAction *> lists = MainForm->Nomenklaturipopup->actions();
    const auto users = std::find_if(lists.begin(), lists.end(),
                                    [](const QAction *a) { return a->objectName() == "UsersListMenu"; });
    ASSERT_NE(users, lists.end());
    // The item is rebuilt with the menu and is disabled again, so the rebuild applies the rights
    // too.
    EXPECT_FALSE((*users)->isEnabled());
    // The forms are destroyed so the next startAs runs the registration again against the rows
    // edited below.
    destroyForms();

    // Grants every row except WizardMenu. The second start must keep these values rather than
    // reset them.
    db().exec("update vtl_rights set allowed=1 where userid= :ID and description <> 'WizardMenu'", {{"ID", clerk}});
    startAs("Clerk");
    for (const QString &name : administrative) {
        const bool granted = name != "WizardMenu";
        EXPECT_EQ(row(name, "allowed"), granted ? "1" : "0") << name.toStdString();
        EXPECT_EQ(item(name.toLatin1().constData())->isEnabled(), granted) << name.toStdString();
    }
}

TEST_F(RightsTest, ForbiddenItemsAreDisabled)
{
    // Forbids one button and two menu items. About is forbidden too, to show that its row is not
    // applied.
    forbid("razhodibtn", 2);
    forbid("fakturaMenu", 1);
    forbid("AboutMenu", 1);
    startAs("Clerk");
    EXPECT_FALSE(item("razhodibtn")->isEnabled());
    EXPECT_FALSE(item("fakturaMenu")->isEnabled());
    EXPECT_TRUE(item("SalRecMenu")->isEnabled()) << "shares the handler, not the right";
    EXPECT_TRUE(item("AboutMenu")->isEnabled()) << "About is always enabled";
    EXPECT_TRUE(item("analyzesbtn")->isEnabled());
}

TEST_F(RightsTest, RowsNamingNoItemOfTheirKindAreIgnored)
{
    forbid("OldMenu", 1);       // an item the program no longer has
    forbid("NoSuchBtn", 2);     // a button that does not exist
    forbid("fakturaMenu", 2);   // a menu item's name in a button row
    startAs("Clerk");
    // A menu row that names no menu item is marked deprecated.
    EXPECT_EQ(row("OldMenu", "isdeprecated"), "1");
    EXPECT_EQ(row("NoSuchBtn", "isdeprecated"), "0") << "button rows are never deprecated";
    // The button-kind row for fakturaMenu keeps ismenu 2 and allowed 0, yet the menu item stays
    // enabled. A row only affects an item of its own kind.
    EXPECT_EQ(row("fakturaMenu", "ismenu,allowed"), "2/0") << "the registration keeps a row's kind";
    EXPECT_TRUE(item("fakturaMenu")->isEnabled());
    for (QAction *action : MainForm->ToolBar1->actions())
        if (action->isVisible()) {
            EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        }
}

TEST_F(RightsTest, DisabledDropDownButtonKeepsItsMenuClosed)
{
    forbid("prodagbibtn", 2);
    forbid("nastroikibtn", 2);
    startAs("Clerk");
    auto *sales = qobject_cast<QToolButton *>(MainForm->ToolBar1->widgetForAction(item("prodagbibtn")));
    auto *settings = qobject_cast<QToolButton *>(MainForm->ToolBar1->widgetForAction(item("nastroikibtn")));
    // Sales is clicked in the middle and again 4 pixels from its right edge, so both parts of the
    // button are tried.
    QTest::mouseClick(sales, Qt::LeftButton);
    QTest::mouseClick(sales, Qt::LeftButton, {}, QPoint(sales->width() - 4, sales->height() / 2));
    // Settings gets a context-menu event sent directly, as a right click would.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, settings->rect().center(), settings->mapToGlobal(settings->rect().center()));
    QApplication::sendEvent(settings, &rightClick);
    // Pending events are processed so that any popup the clicks queued would be shown before the
    // checks.
    QApplication::processEvents();
    EXPECT_FALSE(MainForm->Prodagbipopup->isVisible());
    EXPECT_FALSE(MainForm->NastroikiPopup->isVisible());
    // an enabled one opens its menu
    auto *orders = qobject_cast<QToolButton *>(MainForm->ToolBar1->widgetForAction(item("OrdersBtn")));
    QTest::mouseClick(orders, Qt::LeftButton);
    EXPECT_TRUE(MainForm->ZaqvkiPopup->isVisible());
    // Each opened popup is hidden again so that it does not stay open through the following steps.
    MainForm->ZaqvkiPopup->hide();
    auto *reports = qobject_cast<QToolButton *>(MainForm->ToolBar1->widgetForAction(item("spravkibtn")));
    // The enabled reports button opens its menu on a right click.
    QContextMenuEvent reportsRightClick(QContextMenuEvent::Mouse, reports->rect().center(),
                                        reports->mapToGlobal(reports->rect().center()));
    QApplication::sendEvent(reports, &reportsRightClick);
    EXPECT_TRUE(MainForm->SpravkiPopup->isVisible());
    MainForm->SpravkiPopup->hide();
}

TEST_F(RightsTest, CaptionsAreRegisteredInTheLanguageOfTheLogIn)
{
    // The second argument of writeConfig sets the language. The captions are expected to be stored
    // in Bulgarian.
    writeConfig({}, "bg");
    startAs("Clerk");
    EXPECT_EQ(row("fakturaMenu", "caption"), "Фактура");
    EXPECT_EQ(row("razhodibtn", "caption"), "Разходи");
}


// Rights that cannot be read close what they could have forbidden: one error says why,
// and only About and Close stay usable.
struct BrokenRights
{
    // Suffix of the instance's test name, taken by the name generator below.
    const char *name;
    // SQL run before the start, to make the rights or menus unreadable.
    const char *breakIt;
    // SQL run after login that undoes breakIt, so the checks and the teardown can use the tables
    // again.
    const char *mendIt;
    const char *named; ///< what the server's message names
};

// Googletest calls this to print the parameter in failure messages, so only the case's name is
// printed instead of the struct's bytes.
void PrintTo(const BrokenRights &c, std::ostream *out)
{
    *out << c.name;
}

class RightsFailClosed : public RightsTest, public ::testing::WithParamInterface<BrokenRights>
{};

TEST_P(RightsFailClosed, GatedItemsStayDisabledAndTheErrorIsShown)
{
    const BrokenRights &c = GetParam();
    db().exec(c.breakIt);
    start();
    login("Clerk", "x");
    // The table is restored only after login, so the failure happens during the start.
    db().exec(c.mendIt);
    ASSERT_TRUE(MainForm->isVisible());
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains(c.named)) << messages.errors()[0].toStdString();
    // Every menu item and gated button except About is expected disabled, whether or not it is
    // visible. Close is not among the gated buttons and stays usable.
    for (QAction *action : MainForm->menuItems() + MainForm->gatedButtons())
        if (action != MainForm->AboutMenu) {
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        }
    EXPECT_TRUE(MainForm->AboutMenu->isEnabled());
    EXPECT_TRUE(MainForm->CloseBtn->isEnabled());
}

// The three ways to break a start: the rights table is gone, its allowed column has another name,
// or the Lists table is gone, so the menus fail before the rights are read. In each case the
// message must name the broken table or column.
INSTANTIATE_TEST_SUITE_P(
    Rights, RightsFailClosed,
    ::testing::Values(
        BrokenRights{"RegisteringFails", "rename table vtl_rights to vtl_rights_away",
                     "rename table vtl_rights_away to vtl_rights", "vtl_rights"},
        BrokenRights{"ReadingFails", "alter table vtl_rights rename column allowed to allowed_away",
                     "alter table vtl_rights rename column allowed_away to allowed", "allowed"},
        BrokenRights{"MenusFailBeforeTheRights", "rename table vtl_listdesk to vtl_listdesk_away",
                     "rename table vtl_listdesk_away to vtl_listdesk", "vtl_listdesk"}),
    [](const auto &info) { return std::string(info.param.name); });

// The same failure of the menus as in MenusFailBeforeTheRights still gives one error, but the
// administrator keeps every visible item enabled.
TEST_F(RightsTest, AdministratorKeepsEveryItemWhenTheMenusFail)
{
    db().exec("update vtl_users set pass='x' where id=0");
    db().exec("rename table vtl_listdesk to vtl_listdesk_away");
    startAs(db().selectValue("select name from vtl_users where id=0").toString());
    db().exec("rename table vtl_listdesk_away to vtl_listdesk");
    EXPECT_EQ(messages.errors().size(), 1);
    for (QAction *action : MainForm->menuItems() + MainForm->gatedButtons())
        if (action->isVisible()) {
            EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        }
}

// The wizard's page buttons drop the menus of the main window's toolbar buttons: a
// button the user may not use keeps its menu closed in the wizard too.
TEST_F(RightsTest, WizardOpensOnlyTheMenusTheUserMayUse)
{
    // Forbids two buttons whose wizard counterparts are checked below.
    forbid("dostavkibtn", 2);
    forbid("nastroikibtn", 2);
    // The wizard is the administrator's until he grants it.
    db().exec("insert into vtl_rights (userid,description,caption,allowed,ismenu,isdeprecated)"
              " values (:USERID,'WizardMenu','',1,1,0)",
              {{"USERID", clerk}});
    startAs("Clerk");
    // The callback runs while the wizard is showing, so every check on its buttons happens inside
    // it.
    dialogs.answer([&](QDialog &) {
        EXPECT_FALSE(WizardForm->dostavkibtn->isEnabled());
        EXPECT_FALSE(WizardForm->nastroikibtn->isEnabled());
        EXPECT_TRUE(WizardForm->prodagbibtn->isEnabled());
        EXPECT_TRUE(WizardForm->nomenklaturibtn->isEnabled());
        for (QToolButton *button : {WizardForm->dostavkibtn, WizardForm->nastroikibtn}) {
            // The button's page is made current so that the button is shown and receives the
            // clicks.
            WizardForm->PageControl1->setCurrentWidget(button->parentWidget());
            // The button is clicked near its left edge and then near its right edge, so both parts
            // of the button are tried.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, button->height() / 2));
        }
        QApplication::processEvents();
        EXPECT_FALSE(MainForm->Dostavkipopup->isVisible());
        EXPECT_FALSE(MainForm->NastroikiPopup->isVisible());
        // an allowed one opens its menu
        WizardForm->PageControl1->setCurrentWidget(WizardForm->prodagbibtn->parentWidget());
        QTest::mouseClick(WizardForm->prodagbibtn, Qt::LeftButton, {}, QPoint(4, WizardForm->prodagbibtn->height() / 2));
        // The allowed button's popup is awaited for up to 2000 ms rather than checked at once.
        EXPECT_TRUE(QTest::qWaitFor([] { return MainForm->Prodagbipopup->isVisible(); }, 2000));
        MainForm->Prodagbipopup->hide();
    });
    MainForm->WizardMenu->trigger();
    // Only the wizard is shown, which means the forbidden buttons opened no dialog.
    EXPECT_EQ(dialogs.shown, QStringList{"vantorel::TWizardForm"});
}

} // namespace
} // namespace vantorel::test
