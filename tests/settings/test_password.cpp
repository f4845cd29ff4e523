/*
 * Tests the password-change dialog. PasswordChange adds two users with the same stored password in
 * one of four forms (empty, plain, MD5 hex or vtl::hashpassword), logs in as the first and drives
 * the dialog by keyboard. On success the stored value must start with "$argon2id$" and accept only
 * the new password; on failure it must equal the value read right after login; in both cases the
 * second user's row must stay unchanged. The other tests check that an empty new password allows a
 * later empty login, that Esc stores nothing, and that the fields start empty and masked.
 */
#include "main/forms.h"
#include "main/startup.h"
#include "common/passwordcheck.h"
#include "main/tmainform.h"
#include "main/tparolaform.h"
#include "tests/main/programfixture.h"
#include "tests/support/gui.h"

namespace vantorel::test {
namespace {

const char *const mismatch = "Your password and confirmation password do not match.!";
const char *const changed = "Your password has been changed.";
const char *const wrongOld = "The old password is not correct.";

enum class Stored { Empty, Plain, Md5, Safe };

struct PasswordCase
{
    const char *name;
    Stored stored;
    // For Stored::Empty this text is ignored and the stored value is empty.
    const char *current; ///< the user's password as stored (in the form above)
    const char *typedOld;
    const char *typedNew;
    const char *typedRepeat;
    const char *message;
};

QString storedForm(Stored form, const QString &password)
{
    switch (form) {
    case Stored::Empty:
        return {};
    case Stored::Plain:
        return password;
    case Stored::Md5:
        return vtl::md5hex(password);
    case Stored::Safe:
        return vtl::hashpassword(password);
    }
    return {};
}

class PasswordChange : public ProgramTest, public ::testing::WithParamInterface<PasswordCase>
{
protected:
    QString passOf(int id) { return db().selectValue("select pass from vtl_users where id=:ID", {{"ID", id}}).toString(); }
};

// The dialog driven by keys as a user does: Enter from field to field, Enter in the
// repeat field accepts.
TEST_P(PasswordChange, ChecksTheOldPasswordAndStoresTheNewOneSafely)
{
    const PasswordCase &c = GetParam();
    const QString before = storedForm(c.stored, c.current);
    addUser(5, "Clerk", before);
    addUser(6, "Other", before);
    writeConfig();
    start();
    login("Clerk", c.current);
    ASSERT_EQ(userid, 5);
    // The failure baseline is taken after login, so the check does not depend on whether login
    // rewrote the stored value.
    const QString afterLogin = passOf(5);

    bool stillOpen = false;
    dialogs.answer([&](QDialog &) {
        vtl::test::typeInto(ParolaForm->Edit1, c.typedOld);
        vtl::test::press(Qt::Key_Return);
        EXPECT_TRUE(ParolaForm->Edit2->hasFocus());
        vtl::test::type(c.typedNew);
        vtl::test::press(Qt::Key_Return);
        EXPECT_TRUE(ParolaForm->Edit3->hasFocus());
        vtl::test::type(c.typedRepeat);
        vtl::test::press(Qt::Key_Return);
        stillOpen = ParolaForm->isVisible();
    });
    MainForm->PassMenu->trigger();

    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, c.message);
    // Success is judged only by the message text.
    const bool success = QString(c.message) == changed;
    EXPECT_EQ(stillOpen, !success);
    if (success) {
        EXPECT_TRUE(passOf(5).startsWith("$argon2id$"));
        EXPECT_TRUE(vtl::checkpassword(c.typedNew, passOf(5)).accepted);
        // The new password with an extra "x" must be refused, so the check cannot be one that
        // accepts anything.
        EXPECT_FALSE(vtl::checkpassword(QString(c.typedNew) + "x", passOf(5)).accepted);
    } else {
        EXPECT_EQ(passOf(5), afterLogin);
    }
    EXPECT_EQ(passOf(6), before) << "another user's password changed";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PasswordChange,
    ::testing::Values(PasswordCase{"EmptyOldForAnEmptyChosenOne", Stored::Safe, "", "", "neu", "neu", changed},
                      PasswordCase{"PlainReplacedBySafeForm", Stored::Plain, "secret", "secret", "n3w", "n3w", changed},
                      PasswordCase{"Md5Accepted", Stored::Md5, "abc", "abc", "Ключ", "Ключ", changed},
                      PasswordCase{"SafeFormAccepted", Stored::Safe, "abc", "abc", "def", "def", changed},
                      PasswordCase{"EmptyNewAllowed", Stored::Plain, "abc", "abc", "", "", changed},
                      PasswordCase{"RepeatDiffersInCase", Stored::Plain, "abc", "abc", "new", "New", mismatch},
                      PasswordCase{"WrongOld", Stored::Plain, "abc", "abd", "new", "new", wrongOld},
                      PasswordCase{"OldInOtherCase", Stored::Md5, "abc", "ABC", "new", "new", wrongOld},
                      PasswordCase{"EmptyOldForSetPass", Stored::Safe, "abc", "", "new", "new", wrongOld}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProgramTest, EmptyNewPasswordLetsTheUserLogInWithAnEmptyPassword)
{
    addUser(5, "Clerk", "abc");
    writeConfig();
    start();
    login("Clerk", "abc");
    // The dialog is not opened: Edit1 is filled and the click handler is called directly, so Edit2
    // and Edit3 are left empty and the new password is empty.
    ParolaForm->Edit1->setText("abc");
    ParolaForm->AcceptBtnClick();
    ASSERT_EQ(messages.messages.value(0).text, changed);

    // The forms are destroyed and the program started again, so the empty login goes through a
    // fresh start.
    destroyForms();
    start();
    login("Clerk", "");
    EXPECT_EQ(userid, 5);
}

TEST_F(ProgramTest, PasswordChangeEscClosesAndChangesNothing)
{
    addUser(5, "Clerk", vtl::hashpassword("abc"));
    writeConfig();
    start();
    login("Clerk", "abc");
    // The value is read after login, so the comparison covers only what Esc could change.
    const QVariant before = db().selectValue("select pass from vtl_users where id=5");
    dialogs.answer([&](QDialog &) {
        vtl::test::typeInto(ParolaForm->Edit1, "abc");
        vtl::test::press(Qt::Key_Escape);
        EXPECT_FALSE(ParolaForm->isVisible());
    });
    MainForm->PassMenu->trigger();
    EXPECT_EQ(db().selectValue("select pass from vtl_users where id=5"), before);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// What was typed at an earlier opening is not shown again; every character shows as "*".
TEST_F(ProgramTest, PasswordDialogStartsEmptyAndMasksWithAsterisks)
{
    addUser(5, "Clerk", vtl::hashpassword("abc"));
    writeConfig();
    start();
    login("Clerk", "abc");
    dialogs.answer([&](QDialog &) {
        vtl::test::typeInto(ParolaForm->Edit1, "abc");
        vtl::test::typeInto(ParolaForm->Edit2, "Ключ1");
        // The repeat differs from Edit2 by its final "1", so Accept gives the mismatch message and
        // Close then closes the dialog.
        vtl::test::typeInto(ParolaForm->Edit3, "Ключ");
        EXPECT_EQ(ParolaForm->Edit1->displayText(), "***");
        // "Ключ1" is five characters, so it shows five asterisks.
        EXPECT_EQ(ParolaForm->Edit2->displayText(), "*****");
        vtl::test::click(ParolaForm->AcceptBtn);
        vtl::test::click(ParolaForm->CloseBtn);
    });
    MainForm->PassMenu->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, mismatch);
    dialogs.answer([&](QDialog &) {
        // At the second opening every field must be empty and the focus must be on Edit1.
        for (const QLineEdit *edit : {ParolaForm->Edit1, ParolaForm->Edit2, ParolaForm->Edit3})
            EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
        EXPECT_TRUE(ParolaForm->Edit1->hasFocus());
    });
    MainForm->PassMenu->trigger();
}

} // namespace
} // namespace vantorel::test
