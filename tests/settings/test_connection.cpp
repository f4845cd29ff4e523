/*
 * Tests the connection settings dialog reached from the Settings menu. It opens with the settings
 * of the running connection. Accept with values that connect stores them as five SERVER keys of
 * config.ini, with host, user and password passed through vtl::encrypt; it then shows the restart
 * message, closes, and leaves the program working on the new connection. Refused values show one
 * error, keep the dialog open, leave config.ini unchanged byte for byte and leave the program's
 * connection closed, while Close and Esc write nothing. ReconnectTest reconnects as a
 * non-administrator in its SetUp, so its tests can check that the new session still carries the
 * logged-in user.
 */
#include "common/cipher.h"
#include "main/forms.h"
#include "common/passwordcheck.h"
#include "main/tconnectionform.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "main/tparolaform.h"
#include "tests/main/programfixture.h"
#include "tests/settings/retype.h"

#include <QFile>
#include <QSettings>

namespace vantorel::test {
namespace {

// This is the exact text shown after good values are stored; tests compare the message with it in
// full.
const char *const restart = "Please, restart the application.";

class ConnectionSettingsTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The file starts with keys from other sections, so keys() can show that Accept leaves
        // them untouched.
        writeConfig("[OPTIONS]\nmonthly=0\n[ANALYZES]\nchart2=7\n");
        start();
        login("Administrator", "");
        // Administrator logs in here as user id 0.
        ASSERT_EQ(userid, 0);
        // Refused and closed cases compare the whole file against these bytes.
        original = configText();
    }

    QByteArray configText() const
    {
        QFile file(path("config.ini"));
        // A missing or unreadable file reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Every key of config.ini with its value, "SECTION/key" in lower case.
    QMap<QString, QString> keys() const
    {
        QSettings ini(path("config.ini"), QSettings::IniFormat);
        QMap<QString, QString> all;
        // Keys are lowercased, so "SERVER/eIP" becomes "server/eip" and comparisons do not depend
        // on the case the program writes.
        for (const QString &key : ini.allKeys())
            all.insert(key.toLower(), ini.value(key).toString());
        return all;
    }

    /// Opens the dialog from the Settings menu, types the values and presses Accept.
    void accept(const QString &host, const QString &user, const QString &password, const QString &database,
                const QString &port)
    {
        dialogs.answer([&](QDialog &) {
            // The five edits are retyped in the order server, user, pass, db, port, then Accept is
            // clicked.
            for (auto [edit, text] : {std::pair{ConnectionForm->server, host}, {ConnectionForm->user, user},
                                      {ConnectionForm->pass, password}, {ConnectionForm->db, database},
                                      {ConnectionForm->port, port}})
                retype(edit, text);
            vtl::test::click(ConnectionForm->AcceptBtn);
            // This is read right after the click, while still inside the answer, so it tells
            // whether Accept itself closed the dialog.
            stillOpen = ConnectionForm->isVisible();
        });
        MainForm->connectionMenu->trigger();
    }

    // Asks the server, through the connection the program uses, which database it is on now.
    QString currentDatabase() { return LoginForm->MySQL51->selectValue("select database()").toString(); }

    QByteArray original;
    bool stillOpen = false;
};

TEST_F(ConnectionSettingsTest, OpensWithTheStoredValues)
{
    // These are the suite database's settings, the same ones the program connected with.
    const vtl::db::ConnectionSettings s = database().settings();
    dialogs.answer([&](QDialog &) {
        EXPECT_EQ(ConnectionForm->server->text(), s.host);
        EXPECT_EQ(ConnectionForm->user->text(), s.user);
        EXPECT_EQ(ConnectionForm->pass->text(), s.password);
        // The password is masked, so displayText holds one '*' per character.
        EXPECT_EQ(ConnectionForm->pass->displayText(), QString(s.password.size(), '*'));
        EXPECT_EQ(ConnectionForm->db->text(), s.database);
        EXPECT_EQ(ConnectionForm->port->text(), QString::number(s.port));
    });
    MainForm->connectionMenu->trigger();
}

// Another database of the suite, reached by its own user: the values that work are
// stored as the five keys and nothing else of the file changes.
TEST_F(ConnectionSettingsTest, GoodValuesWriteExactlyTheFiveKeys)
{
    // A second, empty database, so a successful Accept moves the program to a different schema.
    vtl::test::TestDatabase other(vtl::test::TestDatabase::Content::Empty);
    const vtl::db::ConnectionSettings s = other.settings();
    // Runs twice: once with a password holding a space, a single quote and a double quote, then
    // with an empty password.
    for (const QString &password : {QString("pw 'x\""), QString()}) {
        SCOPED_TRACE(password.toStdString());
        // The user is dropped first so the second pass recreates it with the new password.
        db().exec("drop user if exists 'vtl_settings'@'%'");
        db().exec("create user 'vtl_settings'@'%' identified by :PASS", {{"PASS", password}});
        db().exec("grant all on `" + s.database + "`.* to 'vtl_settings'@'%'");
        // Expected starts from the keys present now and only five are overwritten, so any other
        // key added or changed makes the comparison fail.
        QMap<QString, QString> expected = keys();
        expected["server/eip"] = vtl::encrypt(s.host);
        expected["server/euser"] = vtl::encrypt("vtl_settings");
        expected["server/epass"] = vtl::encrypt(password);
        expected["server/port"] = QString::number(s.port);
        expected["server/database"] = s.database;

        accept(s.host, "vtl_settings", password, s.database, QString::number(s.port));

        ASSERT_EQ(messages.messages.size(), 1);
        // takeFirst empties the list, so the second pass again expects exactly one message.
        EXPECT_EQ(messages.messages.takeFirst().text, restart);
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(keys(), expected);
        EXPECT_EQ(currentDatabase(), s.database) << "the program keeps working on the new connection";
        EXPECT_EQ(LoginForm->MySQL51->selectValue("select @@autocommit").toInt(), 1) << "preamble after reconnect";
    }
    // Because encrypt maps the empty text to itself, the second pass expects epass to be empty.
    EXPECT_EQ(vtl::encrypt(QString()), QString()) << "an empty password is stored as the empty text";
    db().exec("drop user 'vtl_settings'@'%'");
}

// One refused attempt: each null field takes the working value from the suite's settings.
struct RefusedCase
{
    const char *name;
    const char *password; ///< nullptr: the right one
    const char *port;     ///< nullptr: the right one
    const char *message;  ///< nullptr: the server's own message, whatever it says
};

class RefusedConnection : public ConnectionSettingsTest, public ::testing::WithParamInterface<RefusedCase>
{};

TEST_P(RefusedConnection, ShowsTheMessageWritesNothingAndStaysOpen)
{
    const RefusedCase &c = GetParam();
    const vtl::db::ConnectionSettings s = database().settings();
    // Only the password or the port differs from working settings, so the refusal comes from that
    // one field.
    accept(s.host, s.user, c.password ? QString(c.password) : s.password, s.database,
           c.port ? QString(c.port) : QString::number(s.port));

    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].kind, vtl::Message::Kind::Error);
    if (c.message)
        EXPECT_EQ(messages.messages[0].text, c.message);
    else
        EXPECT_TRUE(messages.messages[0].text.contains("Access denied")) << messages.messages[0].text.toStdString();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(configText(), original);
    EXPECT_FALSE(LoginForm->MySQL51->isOpen()) << "the old connection is not reopened";
}

// The name field becomes the test name; in "33o7" the third character is a letter, and the
// expected message quotes the typed text.
INSTANTIATE_TEST_SUITE_P(Settings, RefusedConnection,
                         ::testing::Values(RefusedCase{"PortNotANumber", nullptr, "33o7", "\"33o7\" is an invalid integer"},
                                           RefusedCase{"EmptyPort", nullptr, "", "\"\" is an invalid integer"},
                                           RefusedCase{"WrongPassword", "wrong", nullptr, nullptr}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConnectionSettingsTest, CloseAndEscWriteNothingAndKeepTheConnection)
{
    // Both ways of leaving run in one test: false clicks Close, true presses Esc.
    for (const bool esc : {false, true}) {
        dialogs.answer([&](QDialog &) {
            // If stored, "elsewhere" would change the database; the config bytes and the current
            // database must stay as they were.
            vtl::test::typeInto(ConnectionForm->db, "elsewhere");
            if (esc)
                vtl::test::press(Qt::Key_Escape);
            else
                vtl::test::click(ConnectionForm->CloseBtn);
            EXPECT_FALSE(ConnectionForm->isVisible());
        });
        MainForm->connectionMenu->trigger();
        EXPECT_EQ(configText(), original);
        EXPECT_EQ(currentDatabase(), database().name());
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
} // namespace vantorel::test

namespace vantorel::test {
namespace {

// A user other than the administrator, who has id 0.
constexpr int clerk = 7;

// A reconnection is a new session: the program sets the logged-in user on it again.
class ReconnectTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeConfig();
        // The clerk's password "old" is used by the login below and by the password-change test.
        addUser(clerk, "Clerk", "old");
        // Connection to Database is the administrator's until he grants it.
        db().exec("insert into vtl_rights (userid,description,allowed,ismenu) values (:ID,'connectionMenu',1,1)",
                  {{"ID", clerk}});
        start();
        login("Clerk", "old");
        ASSERT_EQ(userid, clerk);
        // The reconnection uses the same working settings, so only the session is new.
        const vtl::db::ConnectionSettings s = database().settings();
        dialogs.answer([&](QDialog &) {
            for (auto [edit, text] : {std::pair{ConnectionForm->server, s.host}, {ConnectionForm->user, s.user},
                                      {ConnectionForm->pass, s.password}, {ConnectionForm->db, s.database},
                                      {ConnectionForm->port, QString::number(s.port)}})
                retype(edit, text);
            vtl::test::click(ConnectionForm->AcceptBtn);
        });
        MainForm->connectionMenu->trigger();
        // The restart message confirms that Accept succeeded before any test body runs.
        ASSERT_EQ(messages.messages.size(), 1);
        ASSERT_EQ(messages.messages.takeFirst().text, restart);
    }
};

TEST_F(ReconnectTest, TheNewSessionKnowsTheUser)
{
    vtl::db::Connection &program = *LoginForm->MySQL51;
    EXPECT_EQ(program.selectValue("select @user").toInt(), clerk);
    // A routine that records its user stores the clerk, not the administrator.
    program.exec("call vtl_protocol('Work','','','','Repair','','','',12,0,0,0,@result)");
    const QVariant number = program.selectValue("select @result");
    EXPECT_EQ(db().selectValue("select usr from vtl_protocol_mast where typ=0 and num=:NUM", {{"NUM", number}}).toInt(),
              clerk);
    // The det rows are deleted before the mast row with the same number, so nothing of the record
    // is left behind.
    db().exec("delete from vtl_protocol_det where typ=0 and num=:NUM", {{"NUM", number}});
    db().exec("delete from vtl_protocol_mast where typ=0 and num=:NUM", {{"NUM", number}});
}

TEST_F(ReconnectTest, ThePasswordChangeTakesTheRightOldPassword)
{
    // The password "old" set in SetUp must still be accepted on the reconnected session.
    dialogs.answer([&](QDialog &) {
        vtl::test::typeInto(ParolaForm->Edit1, "old");
        vtl::test::typeInto(ParolaForm->Edit2, "new");
        vtl::test::typeInto(ParolaForm->Edit3, "new");
        vtl::test::click(ParolaForm->AcceptBtn);
    });
    MainForm->PassMenu->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, "Your password has been changed.");
    EXPECT_TRUE(vtl::checkpassword("new", db().selectValue("select pass from vtl_users where id=:ID", {{"ID", clerk}}).toString())
                    .accepted);
}

} // namespace
} // namespace vantorel::test
