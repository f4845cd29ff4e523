#include "common/cipher.h"
#include "common/inifile.h"
#include "common/process.h"
#include "common/translation.h"
#include "main/forms.h"
#include "main/startup.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "main/twizardform.h"
#include "tests/main/programfixture.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace vantorel::test {
namespace {

struct LaunchCase
{
    const char *item;
    const char *program;
    /// Starts with "-i d " before the connection arguments (payments made).
    bool paymentsMade;
    /// Carries " -l " and the user id (sales, salesfix, protocol).
    bool withUser;
    const char *tail;
};

const LaunchCase launchTable[] = {
    {"SkladovaMenu", "receipt", false, false, " -t 0"},
    {"Korskl", "receiptfix", false, false, " -t 1"},
    {"paydostmenu", "payments", true, false, ""},
    {"fakturaMenu", "sales", false, true, " -t 0"},
    {"Korfakt", "salesfix", false, true, " -t 1"},
    {"SalRecMenu", "sales", false, true, " -t 4"},
    {"SalRecCorMenu", "salesfix", false, true, " -t 5"},
    {"ProfMenu", "sales", false, true, " -y prof  -t 2"},
    {"ProfCorMenu", "salesfix", false, true, " -y prof  -t 3"},
    {"WastageMenu", "sales", false, true, " -y loss  -t 6"},
    {"ProtocolMenu", "protocol", false, true, " -t 0"},
    {"PlashtaneMenu", "payments", false, false, ""},
    {"Zaqvka_pn", "orders", false, false, ""},
    {"UserRightsMenu", "rights", false, false, ""},
    {"razhodibtn", "expenses", false, false, ""},
    {"analyzesbtn", "analyzes", false, false, ""},
};

constexpr int clerk = 7;

class LaunchTest : public ProgramTest
{
protected:
    /// The start line as the launch table writes it, for the given connection values.
    static QString expectedLine(const LaunchCase &c, const vtl::db::ConnectionSettings &s)
    {
        return QString(c.program) + "  " + (c.paymentsMade ? "-i d " : "") + "-d " + s.database + " -u "
               + vtl::encrypt(s.user) + " -p " + vtl::encrypt(s.password) + " -h " + vtl::encrypt(s.host) + " -o "
               + QString::number(s.port) + (c.withUser ? " -l " + QString::number(clerk) : QString()) + " -q "
               + vtl::encrypt("\"set @user:=" + QString::number(clerk) + ";\"") + c.tail;
    }

    void startLoggedIn(const QString &extraConfig = {})
    {
        writeConfig(extraConfig);
        addUser(clerk, "Clerk", "x");
        // Granted by the administrator: a new user's rows for these start not allowed.
        db().exec("insert into vtl_rights (userid,description,allowed,ismenu) values "
                  "(:ID,'UserRightsMenu',1,1), (:ID,'UsersListMenu',1,1)",
                  {{"ID", clerk}});
        start();
        login("Clerk", "x");
        ASSERT_TRUE(MainForm->isVisible());
    }

    /// Clicks a toolbar button as the user does, or picks a menu item.
    static void pick(const QString &item)
    {
        QAction *action = MainForm->findChild<QAction *>(item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        if (QWidget *button = MainForm->ToolBar1->widgetForAction(action))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            action->trigger();
    }

    static QString value(const QStringList &arguments, const QString &option)
    {
        const qsizetype i = arguments.indexOf(option);
        return i >= 0 && i + 1 < arguments.size() ? arguments[i + 1] : QString();
    }
};

TEST_F(LaunchTest, EveryItemStartsItsModuleWithTheExactLine)
{
    startLoggedIn();
    const vtl::db::ConnectionSettings s = database().settings();
    for (const LaunchCase &c : launchTable) {
        SCOPED_TRACE(c.item);
        const QString expected = expectedLine(c, s);
        {
            // byte for byte as built, before the platform splits it into arguments
            vtl::ProcessRecorder recorder;
            addModule(c.program);
            pick(c.item);
            EXPECT_EQ(recorder.commandLines(), QStringList{expected});
        }
        pick(c.item);
        const QList<QStringList> starts = startsOf(c.program);
        ASSERT_EQ(starts.size(), 1);
        const QStringList &arguments = starts.first();
        EXPECT_EQ(arguments, expected.split(' ', Qt::SkipEmptyParts).mid(1));
        EXPECT_EQ(vtl::decrypt(value(arguments, "-u")), s.user);
        EXPECT_EQ(vtl::decrypt(value(arguments, "-p")), s.password);
        EXPECT_EQ(vtl::decrypt(value(arguments, "-h")), s.host);
        EXPECT_EQ(vtl::decrypt(value(arguments, "-q")), "\"set @user:=7;\"");
        for (const QString &file : QDir(folder.path()).entryList({QString(c.program) + ".*.args"}))
            QFile::remove(path(file));
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(LaunchTest, AbsentExecutableStartsNothingAndShowsNothing)
{
    startLoggedIn();
    vtl::ProcessRecorder recorder;
    for (const LaunchCase &c : launchTable)
        pick(c.item);
    EXPECT_TRUE(recorder.commandLines().isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The wizard at the login window drops the main window's menus (and a language chosen
// there builds the Lists menu): before the log-in there is no user to start a module for.
TEST_F(LaunchTest, BeforeTheLogInNoItemStartsItsModuleAndSaysSo)
{
    writeConfig();
    vtl::IniFile(path("config.ini")).write("Wizard", "Show", "-1");
    for (const LaunchCase &c : launchTable)
        addModule(c.program);
    addModule("listdesk");
    start();
    const auto isLaunchItem = [](const QAction *item) {
        return item->objectName().isEmpty() || item->objectName() == "UsersListMenu" // a built Lists item
               || std::any_of(std::begin(launchTable), std::end(launchTable),
                              [item](const LaunchCase &c) { return item->objectName() == c.item; });
    };
    QList<QAction *> launchers;
    QStringList recorded;
    dialogs.answer([&](QDialog &) {
        emit WizardForm->Language->activated(0);
        for (const QToolButton *button :
             {WizardForm->nastroikibtn, WizardForm->nomenklaturibtn, WizardForm->dostavkibtn, WizardForm->prodagbibtn}) {
            ASSERT_TRUE(button->isEnabled());
            const QMenu *menu = button == WizardForm->nastroikibtn ? MainForm->NastroikiPopup : button->menu();
            for (QAction *item : menu->actions())
                if (!item->isSeparator() && item->isVisible() && isLaunchItem(item))
                    launchers.append(item);
        }
        {
            const vtl::ProcessRecorder recorder;
            for (QAction *item : launchers)
                item->trigger();
            recorded = recorder.commandLines();
        }
        // Once more for real: nothing may reach the operating system either.
        for (QAction *item : launchers)
            item->trigger();
    });
    vtl::test::showWindow(*LoginForm);
    EXPECT_EQ(userid, -1);
    EXPECT_EQ(launchers.size(), 13 + MainForm->Nomenklaturipopup->actions().size() - 1);
    EXPECT_GT(MainForm->Nomenklaturipopup->actions().size(), 1) << "the seed's lists are built";
    EXPECT_TRUE(recorded.isEmpty()) << recorded.join('\n').toStdString();
    ASSERT_EQ(messages.messages.size(), 2 * launchers.size());
    for (const vtl::Message &message : messages.messages)
        EXPECT_EQ(message.text, "Please log in first.");
    QTest::qWait(500);
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.args"}, QDir::Files).isEmpty());
}

// The keyboard alone reaches every module: Alt and a button's letter drops its menu below
// it with the first item chosen, the arrows move, Enter starts; the buttons show their
// captions with the letter marked, in both languages, and the rights keep the plain caption.
TEST_F(LaunchTest, MenusOpenAndStartFromTheKeyboard)
{
    startLoggedIn();
    addModule("sales");
    auto *salesButton = qobject_cast<QToolButton *>(MainForm->ToolBar1->widgetForAction(MainForm->prodagbibtn));
    ASSERT_TRUE(salesButton);
    EXPECT_EQ(salesButton->text(), "&Sales");
    vtl::ProcessRecorder recorder;
    QTest::keyClick(MainForm, Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(QApplication::activePopupWidget(), MainForm->Prodagbipopup);
    EXPECT_EQ(MainForm->Prodagbipopup->activeAction(), MainForm->fakturaMenu);
    EXPECT_GE(MainForm->Prodagbipopup->pos().y(), salesButton->mapToGlobal(QPoint(0, salesButton->height())).y());
    QTest::keyClick(MainForm->Prodagbipopup, Qt::Key_Down);
    QTest::keyClick(MainForm->Prodagbipopup, Qt::Key_Down);
    EXPECT_EQ(MainForm->Prodagbipopup->activeAction(), MainForm->SalRecMenu);
    QTest::keyClick(MainForm->Prodagbipopup, Qt::Key_Return);
    ASSERT_EQ(recorder.commandLines().size(), 1);
    EXPECT_TRUE(recorder.commandLines().first().startsWith("sales  ")) << recorder.commandLines().first().toStdString();
    EXPECT_TRUE(recorder.commandLines().first().endsWith(" -t 4")) << recorder.commandLines().first().toStdString();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // A button without a menu starts its module with its letter.
    addModule("expenses");
    QTest::keyClick(MainForm, Qt::Key_E, Qt::AltModifier);
    // A button pressed by its letter clicks a moment later, as it shows itself pressed.
    ASSERT_TRUE(QTest::qWaitFor([&recorder] { return recorder.commandLines().size() == 2; }));
    EXPECT_TRUE(recorder.commandLines().last().startsWith("expenses  "));

    ASSERT_TRUE(vtl::loadtranslation("bg"));
    EXPECT_EQ(salesButton->text(), "&Продажби");
    // The offscreen platform leaves a closed menu the active window; a desktop gives the main window back.
    QApplication::setActiveWindow(MainForm);
    QTest::sendKeyEvent(QTest::Click, MainForm, Qt::Key(U'П'), QStringLiteral("п"), Qt::AltModifier);
    ASSERT_EQ(QApplication::activePopupWidget(), MainForm->Prodagbipopup);
    QTest::keyClick(MainForm->Prodagbipopup, Qt::Key_Escape);
    EXPECT_EQ(db().selectValue("select caption from vtl_rights where userid= :ID and description='prodagbibtn'", {{"ID", clerk}})
                  .toString(),
              "Sales");
    ASSERT_TRUE(vtl::loadtranslation("en"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(LaunchTest, ModuleStartedTwiceRunsTwice)
{
    startLoggedIn();
    addModule("protocol");
    pick("ProtocolMenu");
    pick("ProtocolMenu");
    EXPECT_EQ(startsOf("protocol", 2).size(), 2);
}

TEST_F(LaunchTest, EmptyPasswordLeavesNothingBetweenTheOptions)
{
    // A database user without password, for this suite's database only.
    const QString account = database().name().left(24) + "_np";
    db().exec("create user :NAME@'%' identified by ''", {{"NAME", account}});
    db().exec("grant all on `" + database().name() + "`.* to :NAME@'%'", {{"NAME", account}});
    const vtl::db::ConnectionSettings s = database().settings();
    writeFile("config.ini", QString("[SERVER]\nIP=%1\nport=%2\nuser=%3\npass=\ndatabase=%4\n[Wizard]\nShow=0\n")
                                .arg(s.host)
                                .arg(s.port)
                                .arg(account, s.database));
    addUser(clerk, "Clerk", "x");
    start();
    login("Clerk", "x");
    addModule("orders");
    {
        vtl::ProcessRecorder recorder;
        pick("Zaqvka_pn");
        ASSERT_EQ(recorder.commandLines().size(), 1);
        EXPECT_TRUE(recorder.commandLines().first().contains(" -p  -h ")) << recorder.commandLines().first().toStdString();
    }
    pick("Zaqvka_pn");
    const QStringList arguments = startsOf("orders").value(0);
    EXPECT_EQ(arguments.value(arguments.indexOf("-p") + 1), "-h");
    destroyForms();
    db().exec("drop user :NAME@'%'", {{"NAME", account}});
}

class CloseTest : public LaunchTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CloseTest, ClosingStartsTheInstallerSilently)
{
    startLoggedIn();
    addModule("Vantorel_installer");
    if (GetParam())
        pick("CloseBtn");
    else
        MainForm->close(); // what the window's close box and Alt+F4 do
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_FALSE(LoginForm->isVisible());
    const QList<QStringList> starts = startsOf("Vantorel_installer");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts.first(), (QStringList{"-x", "1"}));
}

INSTANTIATE_TEST_SUITE_P(ByButtonOrCloseBox, CloseTest, ::testing::Bool());

TEST_F(LaunchTest, MissingInstallerIsIgnored)
{
    startLoggedIn();
    MainForm->close();
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_FALSE(LoginForm->isVisible());
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
} // namespace vantorel::test
