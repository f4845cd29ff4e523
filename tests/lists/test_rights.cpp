/*
 * Drives the rights window in-process against a test database. The fixture empties the rights
 * table, keeps only users up to id 2, gives user 2 a single general right row and registers five
 * items for user 1, then opens the window with the start line for user 0. Helpers read back what
 * the user grid and the rights grid show, move the user query's cursor, and fetch a stored row as
 * allowed/ismenu/isdeprecated. Each test can therefore check both the screen and the table after
 * clicks, key presses and filter text. A parameterised suite checks which start scripts let the
 * window open its data.
 */
#include "common/cipher.h"
#include "common/commandline.h"
#include "common/options.h"
#include "common/translation.h"
#include "common/version.h"
#include "common/widgets/dbgrid.h"
#include "lists/rights/tmainform.h"
#include "tests/lists/listsfixture.h"
#include "tests/support/gui.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

namespace lists::test {
namespace {

// Ids of the two non-administrator users the grid lists; SetUp deletes every user above id 2, so
// only these two and id 0 remain.
constexpr qint64 maria = 1;
constexpr qint64 georgi = 2;

// Base fixture of every test in this file, and of the parameterised Start suite below.
class Rights : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        vtl::setProgramName(QStringLiteral("rights"));
        // Emptying the table first keeps rows from earlier tests out of the counts that the
        // rowCount() comparisons rely on.
        db().exec("delete from vtl_rights");
        db().exec("delete from vtl_users where id>2");
        // User 2 gets only a general right row with no caption, so its rights grid starts empty
        // while editfinished still has a stored row to replace.
        db().exec("insert into vtl_rights (userid, description, allowed) values (2, 'editfinished', 0)");
        // Maria's registered items: two buttons, two menu items, one that the main window no longer has.
        db().exec("insert into vtl_rights (userid, description, caption, allowed, ismenu, isdeprecated) values "
                  "(1, 'razhodibtn', 'Expenses', 1, 2, 0), (1, 'analyzesbtn', 'Analyzes', 1, 2, 0), "
                  "(1, 'fakturaMenu', 'Invoice', 1, 1, 0), (1, 'AboutMenu', 'About', 1, 1, 0), "
                  "(1, 'OldMenu', 'Gone', 1, 1, 1)");
    }

    // Loads the translation before constructing, so the window's texts are in `lang` from the
    // start; the window is not shown, which lets the start tests inspect it without painting.
    std::unique_ptr<rights::TMainForm> open(const QStringList &arguments, const QString &lang = "en")
    {
        vtl::loadtranslation(lang);
        return std::make_unique<rights::TMainForm>(lang, arguments);
    }

    std::unique_ptr<rights::TMainForm> show(const QString &lang = "en")
    {
        // The start line for user 0, the one the window is opened with in every shown test.
        auto window = open(startArguments("rights", 0), lang);
        vtl::test::showWindow(*window);
        return window;
    }

    // Reads column 1 of the user grid's model row by row, so the result follows the grid's current
    // filter and order.
    static Texts usersShown(rights::TMainForm &window)
    {
        Texts names;
        for (int row = 0; row < window.DBGrid1->model()->rowCount(); ++row)
            names.push_back(window.DBGrid1->model()->index(row, 1).data().toString().toStdString());
        return names;
    }

    // Encodes each rights row as caption=flag, where the flag is 1 only when column 1's check
    // state is Qt::Checked; a checked Expenses row gives "Expenses=1".
    static Texts rightsShown(rights::TMainForm &window)
    {
        Texts captions;
        const QAbstractItemModel *model = window.DBGrid2->model();
        for (int row = 0; row < model->rowCount(); ++row)
            captions.push_back((model->index(row, 0).data().toString() + u'=' +
                                (model->index(row, 1).data(Qt::CheckStateRole).toInt() == Qt::Checked ? u'1' : u'0'))
                                   .toStdString());
        return captions;
    }

    // Moves SQLQuery1's cursor to the user with that id; the assertion fails when the id is not
    // among the listed users, and as a gtest ASSERT it only leaves this helper, not the calling
    // test.
    static void selectUser(rights::TMainForm &window, qint64 id)
    {
        ASSERT_TRUE(window.SQLQuery1.locate("id", id));
    }

    // Returns the stored row joined as allowed/ismenu/isdeprecated, so "0/2/0" is a switched-off
    // button and "1/1/0" an allowed menu item.
    static QString allowed(qint64 user, const QString &description)
    {
        return value("select concat(allowed, '/', ismenu, '/', isdeprecated) from vtl_rights "
                     "where userid= :U and description= :D",
                     {{"U", user}, {"D", description}});
    }

    // Counts rows of all users, so tests compare it before and after an action to show that
    // nothing was inserted.
    static int rowCount() { return value("select count(*) from vtl_rights").toInt(); }
};

TEST_F(Rights, ListsTheUsersButTheAdministratorAndTheSelectedUsersRights)
{
    auto window = show();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_FALSE(window->terminateRequested());
    EXPECT_EQ(window->windowTitle().toStdString(), ("User rights " + vtl::getversionstring()).toStdString());
    EXPECT_EQ(usersShown(*window), (Texts{"Maria Ivanova", "Георги Петров"}));
    // Buttons first, then menu items, each by caption; a deprecated item is not shown.
    EXPECT_EQ(rightsShown(*window), (Texts{"Analyzes=1", "Expenses=1", "About=1", "Invoice=1"}));
    EXPECT_FALSE(window->editfinished->isChecked()) << "Maria has no general right row";
    screenshot(window.get(), "rights");
    // Moving the cursor must reload both the rights grid and the general-right box for user 2.
    selectUser(*window, georgi);
    EXPECT_TRUE(rightsShown(*window).empty()) << "Georgi never opened the main window";
    EXPECT_FALSE(window->editfinished->isChecked());
}

TEST_F(Rights, AdministratorIsNeverListedWhateverTheFilter)
{
    // Giving id 0 a name the filter matches shows that the administrator is left out by id, not by
    // name.
    db().exec("update vtl_users set name='Administrator' where id=0");
    auto window = show();
    vtl::test::typeInto(window->filter, "Admin");
    EXPECT_TRUE(usersShown(*window).empty());
    // Even with '%' the list holds just the two other users.
    window->filter->setText("%");
    EXPECT_EQ(usersShown(*window).size(), 2u);
    // A Cyrillic prefix does not match the Latin-spelled first name, while a Cyrillic fragment
    // inside the second name does.
    window->filter->setText("Мар");
    EXPECT_TRUE(usersShown(*window).empty());
    window->filter->setText("орг");
    EXPECT_EQ(usersShown(*window), (Texts{"Георги Петров"}));
}

TEST_F(Rights, ClickOnAllowedIsSavedAtOnce)
{
    auto window = show();
    // Row 1 is Expenses because buttons sort before menu items and Analyzes precedes Expenses;
    // column 1 is the Allowed check box.
    vtl::test::clickCell(window->DBGrid2, 1, 1); // Expenses
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    // The write happens on the click itself, and ismenu and isdeprecated keep their stored values.
    EXPECT_EQ(allowed(maria, "razhodibtn"), "0/2/0");
    EXPECT_EQ(rightsShown(*window)[1], "Expenses=0");
    vtl::test::clickCell(window->DBGrid2, 1, 1);
    EXPECT_EQ(allowed(maria, "razhodibtn"), "1/2/0");
    vtl::test::clickCell(window->DBGrid2, 3, 0); // a click on the caption saves the row as it is
    EXPECT_EQ(allowed(maria, "fakturaMenu"), "1/1/0");
}

// A click on the half-visible last row saves that row's right and does not scroll the
// grid, so a second click at the same place changes the same right back.
TEST_F(Rights, AClickOnTheHalfVisibleLastRowSavesThatRowsRight)
{
    // Sixty extra menu rows, Item00 to Item59, make the grid taller than its viewport so that it
    // can scroll.
    for (int i = 0; i < 60; ++i)
        db().exec("insert into vtl_rights (userid, description, caption, allowed, ismenu) values (1, :D, :D, 1, 1)",
                  {{"D", QString("Item%1").arg(i, 2, 10, QChar('0'))}});
    auto window = show();
    vtl::widgets::DBGrid *grid = window->DBGrid2;
    // The view ends in the middle of a row.
    const int cut = grid->viewport()->height() % grid->rowHeight(0);
    // Shrinking by the leftover and growing by half a row leaves the viewport ending halfway
    // through a row: with 30-pixel rows and a 95-pixel viewport, cut is 5, the window grows by
    // -5+15=10, and the viewport becomes 105 pixels, three and a half rows.
    window->resize(window->width(), window->height() - cut + grid->rowHeight(0) / 2);
    // Lets the resize reach the layout before the viewport height is read.
    QCoreApplication::processEvents();
    const int height = grid->viewport()->height();
    // The row under the viewport's last pixel line is the half-visible one.
    const int row = grid->rowAt(height - 1);
    ASSERT_GE(row, 0);
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    ASSERT_LT(cell.top(), height);
    ASSERT_GT(cell.bottom(), height) << "the row is half visible";
    // Column 2 holds the description, the key the stored row is looked up by.
    const QString description = grid->model()->index(row, 2).data().toString();
    const int scrolled = grid->verticalScrollBar()->value();
    // Two pixels below the row's top keeps the pointer inside the row's visible part.
    const QPoint pointer(cell.center().x(), cell.top() + 2);
    vtl::test::click(grid->viewport(), pointer);
    EXPECT_EQ(grid->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(allowed(maria, description), "0/1/0");
    vtl::test::click(grid->viewport(), pointer);
    EXPECT_EQ(allowed(maria, description), "1/1/0");
    // After two clicks nothing of user 1 is left switched off, so both clicks hit the same row.
    EXPECT_EQ(value("select count(*) from vtl_rights where userid=1 and allowed=0"), "0");
}

TEST_F(Rights, SpaceOnAllowedIsSavedWhenTheKeyIsReleased)
{
    auto window = show();
    // The click on the Invoice caption makes that row current; Right moves to the Allowed column
    // and Space toggles it.
    vtl::test::clickCell(window->DBGrid2, 3, 0);
    vtl::test::press(Qt::Key_Right);
    vtl::test::press(Qt::Key_Space);
    EXPECT_EQ(allowed(maria, "fakturaMenu"), "0/1/0");
    // The neighbouring About row is untouched, so Space acted only on the current row.
    EXPECT_EQ(allowed(maria, "AboutMenu"), "1/1/0");
}

TEST_F(Rights, BlankRowAppendedBelowTheLastIsDiscarded)
{
    auto window = show();
    // Starts on the last row, where Down would append a blank row to the query.
    vtl::test::clickCell(window->DBGrid2, 3, 1);
    const int before = rowCount();
    vtl::test::press(Qt::Key_Down);
    // The record count stays at the four shown rows with nothing pending, so the blank row was
    // dropped rather than saved.
    EXPECT_EQ(window->SQLQuery2.recordCount(), 4);
    EXPECT_EQ(window->SQLQuery2.pendingCount(), 0);
    EXPECT_EQ(rowCount(), before);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(Rights, GeneralRightIsReplacedWithTheDefaultsOfItsKind)
{
    auto window = show();
    vtl::test::click(window->editfinished);
    // Checking the box writes a general row with ismenu 0 and isdeprecated 0.
    EXPECT_EQ(allowed(maria, "editfinished"), "1/0/0");
    vtl::test::click(window->editfinished);
    EXPECT_EQ(allowed(maria, "editfinished"), "0/0/0");
    // Two toggles leave a single row, so each click replaces the row instead of adding one.
    EXPECT_EQ(value("select count(*) from vtl_rights where userid=1 and description='editfinished'"), "1");
    // A row of another kind under that name takes the defaults when replaced.
    db().exec("update vtl_rights set ismenu=1, isdeprecated=1 where userid=2 and description='editfinished'");
    selectUser(*window, georgi);
    EXPECT_FALSE(window->editfinished->isChecked()) << "a deprecated row does not count";
    vtl::test::click(window->editfinished);
    // The replacement resets ismenu and isdeprecated to 0 along with the new allowed value.
    EXPECT_EQ(allowed(georgi, "editfinished"), "1/0/0");
}

TEST_F(Rights, ShowingTheGeneralRightWritesNothing)
{
    // User 1 starts with a stored general right, so the box is checked as soon as the window
    // shows.
    db().exec("insert into vtl_rights (userid, description, allowed) values (1, 'editfinished', 1)");
    auto window = show();
    EXPECT_TRUE(window->editfinished->isChecked());
    const int before = rowCount();
    selectUser(*window, georgi);
    EXPECT_FALSE(window->editfinished->isChecked());
    // User 2's rows are removed outside the window; moving to user 1 and back makes the box read
    // the table again.
    db().exec("delete from vtl_rights where userid=2");
    selectUser(*window, maria);
    selectUser(*window, georgi);
    EXPECT_FALSE(window->editfinished->isChecked()) << "no row: unchecked";
    // Only the deleted row is gone: rebuilding the box state inserted nothing.
    EXPECT_EQ(rowCount(), before - 1);
    EXPECT_EQ(value("select count(*) from vtl_rights where userid=2"), "0") << "and no row written";
}

TEST_F(Rights, FilterMatchingNobodyEmptiesBothViewsAndTheBoxWritesNothing)
{
    db().exec("insert into vtl_rights (userid, description, allowed) values (1, 'editfinished', 1)");
    auto window = show();
    vtl::test::typeInto(window->filter, "nobody");
    // With no user matching, both the rights query and the general-right query end up closed.
    EXPECT_FALSE(window->SQLQuery2.isOpen());
    EXPECT_FALSE(window->SQLQuery3.isOpen());
    EXPECT_TRUE(window->editfinished->isChecked()) << "the box keeps its last state";
    EXPECT_FALSE(window->editfinished->isEnabled()) << "and takes no clicks without a user";
    const int before = rowCount();
    // A click on the disabled box must not reach the database.
    vtl::test::click(window->editfinished);
    EXPECT_EQ(rowCount(), before);
    // User 1's stored right is still the row inserted before the window opened.
    EXPECT_EQ(allowed(maria, "editfinished"), "1/0/0");
}

// One start-line variant: name labels the case in test output, script builds the -q text when the
// test runs rather than at static initialisation, and ends tells whether the window should ask to
// terminate.
struct StartCase
{
    const char *name;
    std::function<QString()> script; // the -q text, empty: no -q
    bool ends;
    friend void PrintTo(const StartCase &c, std::ostream *os) { *os << c.name; }
};

class Start : public Rights, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(Start, RunsOnlyWithAUserSetscript)
{
    const vtl::db::ConnectionSettings s = database().settings();
    // Program head plus the test database's connection arguments, with the -q option appended only
    // for a non-empty script.
    QString line = vtl::startlineHead("rights") + vtl::connectionargs(s.database, s.user, s.password, s.host, s.port);
    const QString script = GetParam().script();
    if (!script.isEmpty())
        line += vtl::scriptOption(script);
    // The split line starts with the program name; mid(1) drops it so the window gets only its
    // arguments.
    auto window = open(vtl::splitCommandLine(line).mid(1));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(window->terminateRequested(), GetParam().ends);
    EXPECT_EQ(window->SQLQuery1.isOpen(), !GetParam().ends) << "a program that ends opens no data";
}

// Only the two scripts that setscript builds with a user entry let the window run; a missing
// script, one without user, capitalised SET, an extra statement or plain unenciphered text each
// end it.
INSTANTIATE_TEST_SUITE_P(
    Lists, Start,
    ::testing::Values(StartCase{"user_script", [] { return vtl::setscript({{"user", 0}}); }, false},
                      StartCase{"user_among_others",
                                [] { return vtl::setscript({{"num", 4}, {"user", 0}}); }, false},
                      StartCase{"missing", [] { return QString(); }, true},
                      StartCase{"without_user", [] { return vtl::setscript({{"num", 4}}); }, true},
                      StartCase{"user_in_capitals", [] { return vtl::encrypt("\"SET @user:=0;\""); }, true},
                      StartCase{"other_statement",
                                [] { return vtl::encrypt("\"set @user:=0;delete from vtl_rights;\""); }, true},
                      StartCase{"not_enciphered", [] { return QString("set"); }, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Rights, ConnectionFailureShowsTheServersMessage)
{
    QStringList arguments = startArguments("rights", 0);
    // Replaces the value after -d so the server itself rejects the database, and its message must
    // come through unchanged as the single error.
    arguments[arguments.indexOf("-d") + 1] = "no_such_database_here";
    auto window = open(arguments);
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].startsWith("Unknown database")) << messages.errors()[0].toStdString();
    EXPECT_FALSE(window->SQLQuery1.isOpen());
}

TEST_F(Rights, HelpAndClose)
{
    auto window = show("bg");
    EXPECT_EQ(window->windowTitle().toStdString(), ("Права на потребители " + vtl::getversionstring()).toStdString());
    // widgetForAction finds the tool button behind the action, so the click goes through the tool
    // bar as a user's would.
    vtl::test::click(window->ToolBar1->widgetForAction(window->ToolButton2));
    ASSERT_EQ(desktop.opened.size(), 1);
    // Exactly one URL was opened, and it must end in the Bulgarian help page.
    EXPECT_TRUE(desktop.opened[0].toString().endsWith("/help/bg/rights.html"));
    screenshot(window.get(), "rights_bg");
    vtl::test::click(window->ToolBar1->widgetForAction(window->closebtn));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Rights, EveryTextOfTheWindowIsTranslated)
{
    // Each language loads its translation and builds its own window before the texts are compared.
    for (const QString lang : {"en", "bg"}) {
        const std::optional<vtl::Catalogue> catalogue = vtl::embeddedCatalogue("rights", lang);
        ASSERT_TRUE(catalogue);
        auto window = open(startArguments("rights", 0), lang);
        const auto texts = vtl::translatableTexts(window.get());
        // More than eight texts guards against a window whose texts were not collected at all.
        ASSERT_GT(texts.size(), 8);
        for (const auto &[identifier, text] : texts) {
            EXPECT_TRUE(catalogue->contains(identifier)) << identifier.toStdString();
            // Each text must equal the catalogue's translation of its identifier; a missing
            // translation is compared as an empty string.
            EXPECT_EQ(text.toStdString(), catalogue->translate(identifier, {}).value_or(QString()).toStdString())
                << lang.toStdString() << ": " << identifier.toStdString();
        }
    }
}

} // namespace
} // namespace lists::test
