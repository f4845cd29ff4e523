/*
 * Tests the seams through which the program asks the user questions, shows boxes and dialogs,
 * chooses files and opens URLs or files. The first tests drive the real toolkit: each schedules an
 * action with whenModalOpens before calling the seam, and that action presses a button or key or
 * types into a field inside the modal. The later tests use the GuiTest fixture. Its recorders
 * (messages, dialogs, files, desktop) are given answers before the calls and inspected afterward,
 * and the answers are consumed in the order they were given.
 */
#include "common/db/error.h"
#include "common/seams/desktop.h"
#include "common/seams/dialogrunner.h"
#include "common/seams/filedialogs.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "tests/support/gui.h"
#include "tests/support/guitest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using vtl::Answer;
using vtl::Message;

namespace {

// Acts on the modal window the real toolkit opens, once it is up.
template<class Widget, class Act>
void whenModalOpens(Act act)
{
    // A zero-delay timer fires only once an event loop runs, here the modal's own loop started by
    // the seam call, so callers must schedule this before that call.
    QTimer::singleShot(0, [act] {
        auto *modal = qobject_cast<Widget *>(QApplication::activeModalWidget());
        if (!modal)
            return ADD_FAILURE() << "the expected modal window did not open";
        act(*modal);
    });
}

// One row of the parameterized confirm test: the button pressed and the Answer the seam must
// return for it.
struct ConfirmCase
{
    const char *name;
    QMessageBox::StandardButton pressed; // NoButton: the user presses Esc
    Answer expected;
};

// Makes gtest name the case in failure output instead of dumping its bytes.
void PrintTo(const ConfirmCase &c, std::ostream *out)
{
    *out << c.name;
}


class ToolkitConfirm : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(ToolkitConfirm, OffersYesNoIgnoreAndReportsTheButtonPressed)
{
    const ConfirmCase c = GetParam();
    QString caption, text;
    QList<QMessageBox::StandardButton> buttons;
    // These locals are filled inside the box's event loop and read only after confirm returns.
    whenModalOpens<QMessageBox>([&](QMessageBox &box) {
        caption = box.windowTitle();
        text = box.text();
        for (QAbstractButton *button : box.buttons())
            buttons.append(box.standardButton(button));
        // Escape presses no button; its row expects Answer::No.
        if (c.pressed == QMessageBox::NoButton)
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            box.button(c.pressed)->click();
    });
    EXPECT_EQ(vtl::confirm("Delete", "Are you sure you want to delete this item?"), c.expected);
    EXPECT_EQ(caption, "Delete");
    EXPECT_EQ(text, "Are you sure you want to delete this item?");
    // Exactly three buttons, so a fourth button would fail even if Yes, No and Ignore are present.
    EXPECT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons.contains(QMessageBox::Yes) && buttons.contains(QMessageBox::No) &&
                buttons.contains(QMessageBox::Ignore));
}

INSTANTIATE_TEST_SUITE_P(Seams, ToolkitConfirm,
                         ::testing::Values(ConfirmCase{"Yes", QMessageBox::Yes, Answer::Yes},
                                           ConfirmCase{"No", QMessageBox::No, Answer::No},
                                           ConfirmCase{"Ignore", QMessageBox::Ignore, Answer::Ignore},
                                           ConfirmCase{"Escape", QMessageBox::NoButton, Answer::No}),
                         [](const auto &info) { return std::string(info.param.name); });

// Enter in a question answers what it proposes: No, unless the caller says otherwise (a
// question whose Yes deletes nothing).
TEST(Seams, EnterInAQuestionAnswersItsDefault)
{
    // Each proposed answer is passed as the fourth argument, and Return must return exactly that
    // answer.
    for (const Answer proposed : {Answer::No, Answer::Yes, Answer::Ignore}) {
        whenModalOpens<QMessageBox>([](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); });
        EXPECT_EQ(vtl::confirm("Delete", "Delete this line?", nullptr, proposed), proposed);
    }
    // Without the fourth argument, Return must give No.
    whenModalOpens<QMessageBox>([](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(vtl::confirm("Delete", "Delete this line?"), Answer::No);
}

// A window whose box or dialog has closed is the active one again, also when something
// else took the activation meanwhile (no window manager gives it back).
TEST(Seams, TheOpeningWindowIsActiveAgainAfterADialogOrABox)
{
    QWidget window;
    vtl::test::showWindow(window);
    QWidget other;
    other.show();
    // Processing events makes the activation of other take effect before the box or dialog closes,
    // so the seam has to reactivate window itself.
    const auto takeActivation = [&other] {
        other.activateWindow();
        QApplication::processEvents();
    };

    whenModalOpens<QMessageBox>([&](QMessageBox &box) {
        takeActivation();
        box.accept();
    });
    vtl::showError("refused", &window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << "after a message box";

    // Parenting the dialog to window makes window the opening window that must be active again.
    QDialog dialog(&window);
    // A plain timer suffices here because the dialog object is already at hand.
    QTimer::singleShot(0, [&] {
        takeActivation();
        dialog.accept();
    });
    vtl::execDialog(dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << "after a dialog";
}

TEST(Seams, ToolkitErrorBoxIsACriticalBoxWithTheMessageUnderTheApplicationName)
{
    // The error box caption is expected to equal this display name.
    QApplication::setApplicationDisplayName("sales");
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption, text;
    whenModalOpens<QMessageBox>([&](QMessageBox &box) {
        icon = box.icon();
        caption = box.windowTitle();
        text = box.text();
        box.accept();
    });
    vtl::showError("Table 'vtl.vtl_x' doesn't exist");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(caption, "sales");
    EXPECT_EQ(text, "Table 'vtl.vtl_x' doesn't exist");
}

TEST(Seams, ToolkitSaveDialogAddsTheDefaultSuffixToATypedName)
{
    QTemporaryDir dir;
    whenModalOpens<QFileDialog>([](QFileDialog &dialog) {
        // The name is typed without an extension; the expected result adds defaultSuffix and
        // places the file in the given path.
        dialog.findChild<QLineEdit *>("fileNameEdit")->setText("backup_2024-01-01");
        static_cast<QDialog &>(dialog).accept();
    });
    const QString chosen = vtl::chooseFile({.mode = vtl::FileRequest::Mode::Save,
                                            .caption = "Save",
                                            .path = dir.path(),
                                            .filter = "SQL (*.sql)",
                                            .defaultSuffix = "sql"});
    EXPECT_EQ(chosen, QDir(dir.path()).filePath("backup_2024-01-01.sql"));
}

using SeamRecorders = vtl::test::GuiTest;

TEST_F(SeamRecorders, MessagesAreRecordedAndConfirmationsAnsweredInOrder)
{
    // Queued answers: the first confirm gets Ignore and the second Yes, while showMessage and
    // showError use none.
    messages.answer(Answer::Ignore);
    messages.answer(Answer::Yes);
    vtl::showMessage("Please, restart the application.");
    EXPECT_EQ(vtl::confirm("Delete", "first?"), Answer::Ignore);
    vtl::showError("Duplicate entry '1' for key 'PRIMARY'");
    EXPECT_EQ(vtl::confirm("Изтриване", "второ?"), Answer::Yes);

    // Information and error records carry an empty caption; confirmations keep the caption passed
    // to them.
    const QList<Message> expected{
        {Message::Kind::Information, {}, "Please, restart the application."},
        {Message::Kind::Confirmation, "Delete", "first?"},
        {Message::Kind::Error, {}, "Duplicate entry '1' for key 'PRIMARY'"},
        {Message::Kind::Confirmation, "Изтриване", "второ?"},
    };
    EXPECT_EQ(messages.messages, expected);
    // errors() holds only the texts of Error-kind records.
    EXPECT_EQ(messages.errors(), QStringList{"Duplicate entry '1' for key 'PRIMARY'"});
}

TEST_F(SeamRecorders, GuardedHandlerStopsAtTheExceptionAndShowsItsOwnMessage)
{
    QStringList steps;
    // guarded returns false once the callable throws and shows the exception's text as an error.
    const bool finished = vtl::guarded(nullptr, [&] {
        steps << "first";
        throw std::runtime_error("Неизвестна колона 'x'");
        steps << "never";
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(steps, QStringList{"first"});
    EXPECT_EQ(messages.errors(), QStringList{"Неизвестна колона 'x'"});

    // A normal run returns true and records no message, so the count stays at one.
    EXPECT_TRUE(vtl::guarded(nullptr, [&] { steps << "second"; }));
    EXPECT_EQ(messages.messages.size(), 1);
}

namespace {
// A QtMessageHandler is a plain function and cannot capture, hence a file-level pointer; it is
// null outside the test so other warnings are ignored.
QStringList *capturedWarnings = nullptr;
void captureWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg && capturedWarnings)
        capturedWarnings->append(text);
}
} // namespace

// The user reads the server's text; the program's output names the code and the
// statement, without the values quoted in it.
TEST_F(SeamRecorders, DatabaseErrorOfAHandlerIsShownAndLoggedWithoutItsValues)
{
    QStringList warnings;
    capturedWarnings = &warnings;
    // The previous handler is restored before any assertion, so an early ASSERT return cannot
    // leave the capture installed.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    vtl::guarded(nullptr, [] {
        // In the logged statement, quoted values in single and double quotes must become ?, while
        // the backtick identifier and the unquoted numbers stay as written.
        throw vtl::db::Error("Unknown column 'x' in 'field list'", 1054, "42S22",
                             "update vtl_users set pass='s3cret', `name`=\"Ann\" where id=2 and x=1");
    });
    // A non-database exception is shown to the user but logs no warning, which is why exactly one
    // warning is expected.
    vtl::guarded(nullptr, [] { throw std::runtime_error("not a database error"); });
    qInstallMessageHandler(previous);
    capturedWarnings = nullptr;

    EXPECT_EQ(messages.errors(), (QStringList{"Unknown column 'x' in 'field list'", "not a database error"}));
    // ASSERT stops the test before warnings[0] is read from an empty list.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("1054")) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("update vtl_users set pass=?, `name`=? where id=2 and x=1"))
        << warnings[0].toStdString();
    EXPECT_FALSE(warnings[0].contains("s3cret"));
}

TEST_F(SeamRecorders, ModalDialogIsShownPlayedAndReturnsTheResultItWasClosedWith)
{
    QDialog dialog;
    QLineEdit *filter = new QLineEdit(&dialog);
    QObject::connect(filter, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
    bool shownWhilePlayed = false;
    // The first answer runs while the dialog is executing; Return in the line edit accepts it
    // through the returnPressed connection.
    dialogs.answer([&](QDialog &running) {
        shownWhilePlayed = running.isVisible();
        vtl::test::typeInto(filter, "abc");
        vtl::test::press(Qt::Key_Return);
    });
    // The second answer leaves the dialog open, which must yield Rejected.
    dialogs.answer([](QDialog &) {});

    EXPECT_EQ(vtl::execDialog(dialog), QDialog::Accepted);
    EXPECT_TRUE(shownWhilePlayed);
    EXPECT_EQ(filter->text(), "abc");
    EXPECT_FALSE(dialog.isVisible());
    // A dialog the user leaves open counts as closed without a choice.
    EXPECT_EQ(vtl::execDialog(dialog), QDialog::Rejected);
    // shown records the class name of each executed dialog, one entry per call.
    EXPECT_EQ(dialogs.shown, (QStringList{"QDialog", "QDialog"}));
}

TEST_F(SeamRecorders, FileRequestsAndOpenedFilesAreRecorded)
{
    // The second request gets an empty answer, so chooseFile returns an empty string.
    files.answer("/tmp/backup_2024-01-01.sql");
    files.answer("");
    const vtl::FileRequest save{.mode = vtl::FileRequest::Mode::Save, .caption = "Save As",
                                .path = "backup/backup_2024-01-01.sql", .filter = "*.sql",
                                .defaultSuffix = "sql"};
    EXPECT_EQ(vtl::chooseFile(save), "/tmp/backup_2024-01-01.sql");
    // Only the caption is set; the other fields keep their defaults and must compare equal in
    // requests.
    EXPECT_EQ(vtl::chooseFile({.caption = "Open"}), "");
    EXPECT_EQ(files.requests, (QList<vtl::FileRequest>{save, {.caption = "Open"}}));

    EXPECT_TRUE(vtl::openUrl(QUrl("http://example.org/help/en/rights.html")));
    // A relative file name is expected to become a local-file URL resolved against the current
    // directory.
    EXPECT_TRUE(vtl::openFile("temp12.html"));
    EXPECT_EQ(desktop.opened,
              (QList<QUrl>{QUrl("http://example.org/help/en/rights.html"),
                           QUrl::fromLocalFile(QDir::current().absoluteFilePath("temp12.html"))}));
}

} // namespace
