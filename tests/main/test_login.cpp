/*
 * Drives the login window of the running program against a real test database. Each test adds
 * users to vtl_users, calls start(), and then logs in, types or clicks the way a user would. The
 * checks cover how stored passwords are accepted and rewritten as argon2id hashes, the first
 * log-in of a user without a password, how the typed name filters the list and the remembered name
 * in login.ini. Other tests cover Esc, reopening a broken session and the help page. LoginTest
 * writes config.ini in SetUp, so every test begins from the same settings.
 */
#include "common/inifile.h"
#include "common/seams/guarded.h"
#include "main/forms.h"
#include "common/passwordcheck.h"
#include "main/startup.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "main/tparolaform.h"
#include "tests/main/programfixture.h"
#include "tests/support/gui.h"

#include <QTest>

namespace vantorel::test {
namespace {

class LoginTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeConfig();
    }

    // Walks the login window's query from its first row to eof, then moves back to the saved
    // record, so reading the list does not change the row that currentName() reports.
    static QStringList listed()
    {
        QStringList names;
        vtl::db::Query &list = LoginForm->SQLQuery1;
        const int current = list.recNo();
        for (list.first(); !list.eof(); list.next())
            names.append(list.field("name").toString());
        list.moveTo(current);
        return names;
    }

    static QString currentName() { return LoginForm->SQLQuery1.field("name").toString(); }

    static QString storedPass(int id)
    {
        return db().selectValue("select pass from vtl_users where id= :ID", {{"ID", id}}).toString();
    }

    // Logged in means the main window is shown and the login window is hidden; both conditions are
    // checked because either one can be true without the other.
    static bool loggedIn() { return MainForm->isVisible() && !LoginForm->isVisible(); }
};

// One parameter case: a label used in the test name, and the value written to the pass column
// before the log-in.
struct StoredForm
{
    const char *name;
    QString stored;
};

class StoredFormTest : public LoginTest, public ::testing::WithParamInterface<StoredForm>
{
};

// The MD5 hex, plain-text and already-hashed forms of "Pa55 word" must all accept that password.
// After the log-in the column holds an argon2id hash that still tells "Pa55" apart from "pa55".
TEST_P(StoredFormTest, LogsInWithThePasswordAndStoresTheSafeForm)
{
    addUser(5, "Maria", GetParam().stored);
    start();
    login("Maria", "Pa55 word");
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(userid, 5);
    // The session variable @user on the login connection carries the logged-in id, here 5.
    EXPECT_EQ(LoginForm->MySQL51->selectValue("select @user").toInt(), 5);
    const QString after = storedPass(5);
    EXPECT_TRUE(after.startsWith("$argon2id$")) << after.toStdString();
    EXPECT_TRUE(vtl::checkpassword("Pa55 word", after).accepted);
    EXPECT_FALSE(vtl::checkpassword("pa55 word", after).accepted);
    EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Forms, StoredFormTest,
                         ::testing::Values(StoredForm{"Md5", vtl::md5hex("Pa55 word")}, StoredForm{"Plain", "Pa55 word"},
                                           StoredForm{"SafeHash", vtl::hashpassword("Pa55 word")}),
                         [](const auto &info) { return std::string(info.param.name); });

// "secret" differs from "Secret" only in letter case and is refused for both users, so the MD5
// value stays stored as it was.
TEST_F(LoginTest, LetterCaseCountsAndAWrongPasswordOnlyShowsTheLabel)
{
    addUser(5, "Maria", vtl::md5hex("Secret"));
    addUser(6, "Marian", "Secret");
    start();
    login("Maria", "secret");
    EXPECT_FALSE(loggedIn());
    EXPECT_TRUE(LoginForm->wrong_pass->isVisible());
    EXPECT_EQ(LoginForm->pass_ed->text(), "secret");
    EXPECT_EQ(LoginForm->pass_ed->displayText(), "******");
    EXPECT_EQ(storedPass(5), vtl::md5hex("Secret")) << "nothing is upgraded without a log-in";
    EXPECT_EQ(userid, -1);
    // moving to another row hides the label
    LoginForm->DBGrid1->setFocus();
    // Row 1 of the grid is the second name in name order (Maria, then Marian), so clicking it
    // changes the current row.
    vtl::test::clickCell(LoginForm->DBGrid1, 1, 1);
    EXPECT_EQ(currentName(), "Marian");
    EXPECT_FALSE(LoginForm->wrong_pass->isVisible());
}

// A user without a password (new, or reset) chooses one before the main window opens: the
// dialog's rules hold (typed twice alike, not empty), and its hash is stored.
TEST_F(LoginTest, AUserWithoutPasswordChoosesOneAtTheFirstLogIn)
{
    addUser(5, "Newcomer", "");
    start();
    // Returns a dialog handler that types the password and its repeat into the password dialog and
    // presses Return.
    const auto choose = [](const QString &password, const QString &repeat) {
        return [=](QDialog &dialog) {
            EXPECT_EQ(&dialog, ParolaForm);
            EXPECT_FALSE(ParolaForm->Edit1->isVisibleTo(ParolaForm)) << "there is no old password";
            EXPECT_EQ(ParolaForm->windowTitle(), "Choose your password");
            vtl::test::typeInto(ParolaForm->Edit2, password);
            vtl::test::typeInto(ParolaForm->Edit3, repeat);
            vtl::test::press(Qt::Key_Return); // a refusal leaves the dialog open, and the user gives up
        };
    };
    const struct
    {
        const char *password, *repeat, *message;
    } refused[] = {
        {"new one", "new once", "Your password and confirmation password do not match.!"},
        {"", "", "Please choose a password that is not empty."},
    };
    // Each refused pair shows its message, leaves the user logged out and leaves the pass column
    // empty.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.message);
        messages.messages.clear();
        dialogs.answer(choose(c.password, c.repeat));
        login("Newcomer", "");
        EXPECT_EQ(messages.messages.value(0).text, c.message);
        EXPECT_FALSE(loggedIn());
        EXPECT_EQ(userid, -1);
        EXPECT_EQ(storedPass(5), "");
    }

    messages.messages.clear();
    dialogs.answer(choose("Fresh 1", "Fresh 1"));
    login("Newcomer", "");
    EXPECT_EQ(messages.messages.value(0).text, "Your password has been changed.");
    EXPECT_TRUE(loggedIn());
    EXPECT_EQ(userid, 5);
    EXPECT_TRUE(vtl::checkpassword("Fresh 1", storedPass(5)).accepted);
    EXPECT_FALSE(vtl::checkpassword("", storedPass(5)).accepted);
    // After a password is chosen, the same dialog is set back to its change-password form, with
    // the old-password field shown.
    EXPECT_EQ(ParolaForm->windowTitle(), "Change password") << "the dialog is the password change again";
    EXPECT_TRUE(ParolaForm->Edit1->isVisibleTo(ParolaForm));
}

TEST_F(LoginTest, TypedNameFiltersAndOrdersByName)
{
    // "an" matches Anna, Ivan and Stanislav but not Bob; the matches are listed alphabetically and
    // the first one becomes current.
    for (const auto &[id, name] : {std::pair{1, "Stanislav"}, {2, "Bob"}, {3, "Anna"}, {4, "Ivan"}})
        addUser(id, name, "x");
    start();
    vtl::test::showWindow(*LoginForm);
    vtl::test::typeInto(LoginForm->Name_ed, "an");
    EXPECT_EQ(listed(), (QStringList{"Anna", "Ivan", "Stanislav"}));
    EXPECT_EQ(currentName(), "Anna");
    // Enter in the name box moves on to the password
    vtl::test::press(Qt::Key_Return);
    EXPECT_TRUE(LoginForm->pass_ed->hasFocus());
}

TEST_F(LoginTest, QuotesAndWildcardsAreBoundNeverPartOfTheStatement)
{
    for (const auto &[id, name] : {std::pair{1, "O'Brien"}, {2, "100%"}, {3, "a_b"}, {4, "axb"}})
        addUser(id, name, "x");
    // Rows with id 0 already exist in the seed database and are added to the expected total.
    const int admins = db().selectValue("select count(*) from vtl_users where id=0").toInt();
    start();
    vtl::test::showWindow(*LoginForm);
    // The "%" case is built from listed() while the name box is still empty, so it expects every
    // user. "'" matches only O'Brien, and the injection text matches nothing because the whole
    // text is bound as the pattern.
    const struct
    {
        QString typed;
        QStringList expected;
    } cases[] = {
        {"'", {"O'Brien"}},
        {"O'Brien' or '1'='1", {}},
        {"a_b", {"a_b", "axb"}}, // "_" and "%" act as the wildcards they are
        {"%", listed()},
    };
    EXPECT_EQ(listed().size(), 4 + admins);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        LoginForm->Name_ed->setText(c.typed);
        EXPECT_EQ(listed(), c.expected);
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(LoginTest, EmptyListLogsNobodyIn)
{
    addUser(5, "Maria", "");
    start();
    // No name matches, so the list is empty; triggering Accept again with no current row must
    // neither log anyone in nor show a message.
    login("nobody by that name", "");
    LoginForm->Accept->trigger();
    EXPECT_FALSE(loggedIn());
    EXPECT_EQ(userid, -1);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(LoginTest, RememberedNameRoundTrip)
{
    addUser(5, "Maria", "right");
    addUser(6, "Mariana", "x");
    start();
    vtl::test::showWindow(*LoginForm);
    // With the box checked, even a failed log-in writes the name to login.ini as user and -1 as
    // suser.
    LoginForm->CheckBox1->setChecked(true);
    login("Maria", "wrong");
    const vtl::IniFile loginIni(path("login.ini"));
    EXPECT_EQ(loginIni.read("LOGIN", "user"), "Maria");
    EXPECT_EQ(loginIni.read("LOGIN", "suser"), "-1");

    // The forms are destroyed and rebuilt, so the second start reads login.ini again and fills the
    // name box and the checkbox from it.
    destroyForms();
    start();
    vtl::test::showWindow(*LoginForm);
    EXPECT_EQ(LoginForm->Name_ed->text(), "Maria");
    EXPECT_TRUE(LoginForm->CheckBox1->isChecked());
    EXPECT_EQ(listed(), (QStringList{"Maria", "Mariana"}));

    // Unchecking the box and trying again clears user and writes 0 as suser.
    LoginForm->CheckBox1->setChecked(false);
    vtl::test::typeInto(LoginForm->pass_ed, "still wrong");
    vtl::test::press(Qt::Key_Return);
    EXPECT_EQ(loginIni.read("LOGIN", "user"), "");
    EXPECT_EQ(loginIni.read("LOGIN", "suser"), "0");
}

TEST_F(LoginTest, EscEndsTheProgram)
{
    addUser(5, "Maria", "x");
    start();
    vtl::test::showWindow(*LoginForm);
    vtl::test::focus(LoginForm->pass_ed);
    vtl::test::press(Qt::Key_Escape);
    EXPECT_FALSE(LoginForm->isVisible());
    EXPECT_FALSE(MainForm->isVisible());
}

// The main program's session broken under a logged-in clerk: the next action that reaches
// the database shows the server's text, the one after it works on a new session that has
// the preamble and the clerk as @user again.
TEST_F(LoginTest, ABrokenSessionIsReopenedWithTheLoggedInUser)
{
    addUser(7, "Clerk", "x");
    start();
    login("Clerk", "x");
    ASSERT_TRUE(loggedIn());
    vtl::db::Connection &session = *LoginForm->MySQL51;
    vtl::test::breakSession(session);
    // vtl::guarded runs the menu handler and reports the database error as a message, so the test
    // can count errors instead of catching an exception.
    const auto nextAction = [] { vtl::guarded(MainForm, [] { MainForm->TransMenu(); }); };
    nextAction();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first() == "Lost connection to server during query" ||
                messages.errors().first() == "Server has gone away")
        << messages.errors().first().toStdString();
    // The second action runs on a reopened session, so the error count stays at 1. The session
    // again carries @user 7, the utf8mb3 client character set and autocommit.
    nextAction();
    EXPECT_EQ(messages.errors().size(), 1) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(session.selectValue("select @user").toInt(), 7);
    EXPECT_EQ(session.selectValue("select @@character_set_client").toString(), "utf8mb3");
    EXPECT_EQ(session.selectValue("select @@autocommit").toInt(), 1);
}

TEST_F(LoginTest, HelpOpensTheLoginPageInTheLanguage)
{
    start();
    // The page path uses the configured language, "en" by default from writeConfig.
    LoginForm->Help->trigger();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened.first().toString().endsWith("/help/en/login.html"));
}

} // namespace
} // namespace vantorel::test
