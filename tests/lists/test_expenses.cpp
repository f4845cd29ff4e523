/*
 * Tests the expenses program's journal window against the shared demo database. Each test resets
 * the journal to three known entries, creates the window with the catalogue of a given language,
 * and drives it through the grid, the tool bar and the recorded message boxes, dialogs and
 * desktop. Results are checked in the database through value() and in the window through its query
 * and grid model. Several tests look up columns by their English titles, so they rely on the "en"
 * catalogue.
 */
#include "common/dialogs/tsearchform.h"
#include "common/translation.h"
#include "lists/expenses/tmainform.h"
#include "tests/lists/listsfixture.h"
#include "tests/support/gui.h"

#include <QTest>

namespace lists::test {
namespace {

// Each test starts from exactly three journal entries with fixed keys, so tests can name pkey 102
// directly.
class Expenses : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        vtl::setProgramName(QStringLiteral("expenses"));
        // The table is emptied first, so entries left by an earlier test cannot change the counts.
        db().exec("delete from vtl_expenses");
        // Keys 101 and 102 fall on today and 103 three days earlier. In newest-key-first order,
        // 102 "newer of today" therefore lists before 101 "older of today".
        db().exec("insert into vtl_expenses (pkey, dat, id, type_pay, amount, remark) values "
                  "(101, curdate(), 1, 0, 12.50, 'older of today'), (102, curdate(), 2, 0, 7, 'newer of today'), "
                  "(103, curdate() - interval 3 day, 1, 0, 100, 'three days ago')");
    }

    std::unique_ptr<expenses::TMainForm> show(const QString &lang = "en")
    {
        // The catalogue is installed before the window is built, so the texts set in its
        // constructor come out translated.
        vtl::loadtranslation(lang);
        // Started as user 0, the id the users table gives the administrator, with the same
        // arguments the main program would pass.
        auto window = std::make_unique<expenses::TMainForm>(lang, startArguments("expenses", 0));
        window->show();
        return window;
    }

    // Walks the window's own query from first to eof, so the order is the journal's order. This
    // leaves the query's current record past the last row.
    static Texts remarks(expenses::TMainForm &window)
    {
        QStringList list;
        vtl::db::Query &journal = window.SQLQuery1;
        for (journal.first(); !journal.eof(); journal.next())
            list << journal.field("remark").toString();
        return texts(list);
    }

    // Matches the grid's column title exactly and returns -1 when no column has that title.
    static int columnOf(expenses::TMainForm &window, const QString &title)
    {
        for (int c = 0; c < window.DBGrid1->model()->columnCount(); ++c)
            if (window.DBGrid1->column(c).title == title)
                return c;
        return -1;
    }
};

TEST_F(Expenses, StartsOnTodayNewestKeyFirstAndFollowsTheRange)
{
    auto window = show();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_TRUE(window->windowTitle().startsWith("Incomes / Expenses ")) << window->windowTitle().toStdString();
    EXPECT_EQ(remarks(*window), (Texts{"newer of today", "older of today"}));
    // Each date change reloads the journal: seven days back takes in entry 103, and a start after
    // today empties it.
    window->d1->setDate(QDate::currentDate().addDays(-7));
    EXPECT_EQ(remarks(*window), (Texts{"newer of today", "older of today", "three days ago"}));
    window->d1->setDate(QDate::currentDate().addDays(1));
    EXPECT_EQ(remarks(*window), Texts{}) << "a start after the end lists nothing";
}

TEST_F(Expenses, AddEditAndDeleteAreStoredAtOnce)
{
    auto window = show();
    // Adding stores an entry at once, so today's count rises from the seeded 2 to 3.
    vtl::test::click(window->ToolBar1->widgetForAction(window->addbtn));
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    ASSERT_EQ(value("select count(*) from vtl_expenses where dat=curdate()"), "3");
    EXPECT_EQ(remarks(*window).size(), 3u) << "the new entry shows with the defaults of its item and payment type";
    const QString added = value("select max(pkey) from vtl_expenses");
    window->SQLQuery1.first();
    ASSERT_EQ(window->SQLQuery1.field("pkey").toString(), added) << "the newest key stands first";

    vtl::test::clickCell(window->DBGrid1, 0, columnOf(*window, "Paid"));
    // Return opens the cell's editor and the second Return commits the edit. 45.3 comes back as
    // "45.30" from the stored amount.
    vtl::test::press(Qt::Key_Return);
    vtl::test::type("45.3");
    vtl::test::press(Qt::Key_Return);
    vtl::test::clickCell(window->DBGrid1, 0, columnOf(*window, "Remark"));
    vtl::test::press(Qt::Key_Return);
    vtl::test::type("taxi");
    vtl::test::press(Qt::Key_Return);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(value("select concat(amount, ' ', remark) from vtl_expenses where pkey=:K", {{"K", added}}), "45.30 taxi");

    // The first click is answered No and must keep the entry. The second is answered Yes and
    // removes it. messages.at(0) is the first confirmation shown.
    messages.answer(vtl::Answer::No);
    vtl::test::click(window->ToolBar1->widgetForAction(window->delbtn));
    EXPECT_EQ(value("select count(*) from vtl_expenses where pkey=:K", {{"K", added}}), "1");
    messages.answer(vtl::Answer::Yes);
    vtl::test::click(window->ToolBar1->widgetForAction(window->delbtn));
    EXPECT_EQ(value("select count(*) from vtl_expenses where pkey=:K", {{"K", added}}), "0");
    EXPECT_EQ(messages.messages.at(0).caption, "Delete");
    EXPECT_EQ(messages.messages.at(0).text, "Are you sure you want to delete this item?");
}

// A refused amount is named by its column in the user's language and taken back, so the grid
// shows what is stored, and the next change of the entry is stored on its own.
TEST_F(Expenses, ARefusedAmountIsTakenBackAndTheNextChangeStored)
{
    auto window = show();
    vtl::test::click(window->ToolBar1->widgetForAction(window->addbtn));
    const QString added = value("select max(pkey) from vtl_expenses");
    const auto typeInto = [&](const char *column, const QString &text) {
        vtl::test::clickCell(window->DBGrid1, 0, columnOf(*window, column));
        vtl::test::press(Qt::Key_Return);
        vtl::test::type(text);
        vtl::test::press(Qt::Key_Return);
    };
    // Seventeen digits are more than the amount column holds. Exactly one error is expected, and
    // the cell falls back to the new entry's stored 0.00.
    typeInto("Paid", QStringLiteral("12345678901234567"));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().at(0).startsWith("Paid: the value is out of the range this field can hold."))
        << messages.errors().at(0).toStdString();
    EXPECT_EQ(window->DBGrid1->model()->index(0, columnOf(*window, "Paid")).data().toString(), "0.00");
    messages.messages.clear();
    typeInto("Remark", QStringLiteral("taxi"));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    // The amount stays 0.00: the refused value is not sent again along with the remark.
    EXPECT_EQ(value("select concat(amount, ' ', remark) from vtl_expenses where pkey=:K", {{"K", added}}), "0.00 taxi");
}

TEST_F(Expenses, ItemAndPaymentTypeArePickedFromTheirLists)
{
    auto window = show();
    // The largest item id and the smallest payment id above 0, so the check at the end can tell
    // both picks apart from the defaults.
    const QString item = value("select id from vtl_exp where id>0 order by id desc limit 1");
    const QString payment = value("select id from vtl_type_pay where id>0 order by id limit 1");
    ASSERT_FALSE(payment.isEmpty());
    // The answer is registered before the double click that opens the dialog. It types the id into
    // the code field and confirms with ToolButton1.
    dialogs.answer([&](QDialog &dialog) {
        auto &search = static_cast<vtl::TSearchForm &>(dialog);
        vtl::test::typeInto(search.kod_ed, item);
        vtl::test::click(search.ToolButton1);
    });
    vtl::test::doubleClickCell(window->DBGrid1, 0, columnOf(*window, "Incomes / Expenses"));
    dialogs.answer([&](QDialog &dialog) {
        auto &search = static_cast<vtl::TSearchForm &>(dialog);
        // setText replaces the field's whole text, where typing would add to the id left over from
        // the last pick.
        search.kod_ed->setText(payment); // the filter keeps the item's id from the pick before
        vtl::test::click(search.ToolButton1);
    });
    vtl::test::doubleClickCell(window->DBGrid1, 0, columnOf(*window, "Payment type"));
    // The third dialog is closed with ToolButton3, and the check at the end shows that it changes
    // neither pick. The Remark double click opens no dialog, which keeps the count at three.
    dialogs.answer([](QDialog &dialog) { vtl::test::click(static_cast<vtl::TSearchForm &>(dialog).ToolButton3); });
    vtl::test::doubleClickCell(window->DBGrid1, 0, columnOf(*window, "Incomes / Expenses"));
    vtl::test::doubleClickCell(window->DBGrid1, 0, columnOf(*window, "Remark"));
    EXPECT_EQ(dialogs.shown.size(), 3) << "a double click on another column picks nothing";
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    // Row 0 is pkey 102, the newest entry of today.
    EXPECT_EQ(value("select concat(id, '/', type_pay) from vtl_expenses where pkey=102"), item + "/" + payment);
}

// Down on the last row appends a blank row that is no entry yet: a pick on it offers no
// list and stores nothing, and the grid shows only what is stored.
TEST_F(Expenses, APickOnAnAppendedRowChangesNothing)
{
    auto window = show();
    const QString entries = value("select count(*) from vtl_expenses");
    const int rows = window->SQLQuery1.recordCount();
    vtl::test::clickCell(window->DBGrid1, rows - 1, columnOf(*window, "Remark"));
    // Down on the last row appends a blank row, so the count becomes rows + 1. After the double
    // click on it, the grid is back to rows and the table count is unchanged.
    vtl::test::press(Qt::Key_Down);
    ASSERT_EQ(window->SQLQuery1.recordCount(), rows + 1);
    vtl::test::doubleClickCell(window->DBGrid1, rows, columnOf(*window, "Incomes / Expenses"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(window->SQLQuery1.recordCount(), rows);
    EXPECT_EQ(value("select count(*) from vtl_expenses"), entries);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

// Help opens the page in the browser; without a browser that takes it, a message says so
// in the program's language.
TEST_F(Expenses, HelpSaysWhyWithoutABrowser)
{
    for (const auto &[lang, text] : {std::pair{QStringLiteral("en"), QStringLiteral("No web browser could open")},
                                     std::pair{QStringLiteral("bg"), QStringLiteral("Няма уеб браузър")}}) {
        // The window is never shown: triggering the help action is enough.
        auto window = std::make_unique<expenses::TMainForm>(lang, startArguments("expenses", 0));
        // Makes the recorded desktop refuse to open the link, as it would with no browser
        // installed. The link is still recorded, so the URL can be checked.
        desktop.accepts = false;
        window->ToolButton2->trigger();
        ASSERT_EQ(desktop.opened.size(), 1);
        EXPECT_TRUE(desktop.opened.first().toString().endsWith("/help/" + lang + "/expenses.html"));
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages.first().text.startsWith(text)) << messages.messages.first().text.toStdString();
        EXPECT_TRUE(messages.messages.first().text.contains(desktop.opened.first().toDisplayString()));
        // Cleared so the size checks in the next language count only its own link and message.
        desktop.opened.clear();
        messages.messages.clear();
    }
}

TEST_F(Expenses, AnImpossibleDateInTheGridIsRefusedNamingItsColumn)
{
    auto window = show();
    vtl::test::clickCell(window->DBGrid1, 0, columnOf(*window, "Date"));
    vtl::test::press(Qt::Key_Return);
    // February has no 30th. Row 0 is pkey 102, whose date must stay today.
    vtl::test::type("2024-02-30");
    vtl::test::press(Qt::Key_Return);
    EXPECT_EQ(messages.errors(), QStringList{"\"2024-02-30\" is not a valid date for Date."});
    EXPECT_EQ(value("select dat=curdate() from vtl_expenses where pkey=102"), "1");
}

// A start date left empty or typed as no date would compare as the widest range: the range
// keeps the journal it shows, and leaving the field says what is wrong, in the window's
// language.
TEST_F(Expenses, AnEmptyOrImpossibleStartDateKeepsTheRange)
{
    struct Case
    {
        const char *lang;
        const char *typed;
        const char *message;
    };
    const Case cases[] = {{"en", "", "Start date needs a date."},
                          {"en", "2024-13-45", "\"2024-13-45\" is not a valid date for Start date."},
                          {"bg", "", "Начална дата: въведете дата."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " \"" + c.typed + '"');
        auto window = show(QString::fromLatin1(c.lang));
        // The range is widened first, so all three entries show. The test then checks that the bad
        // input does not narrow the list.
        window->d1->setDate(QDate::currentDate().addDays(-7));
        ASSERT_EQ(remarks(*window).size(), 3u);
        messages.messages.clear();
        vtl::test::focus(window->d1);
        window->d1->selectAll();
        // The backspace deletes the selected date before the case's text is typed. An empty case
        // leaves the field empty.
        vtl::test::type(QStringLiteral("\b") + QString::fromUtf8(c.typed));
        EXPECT_EQ(remarks(*window).size(), 3u);
        // Moving focus to the end date is what shows the message. While typing, the journal stays
        // as it was.
        vtl::test::focus(window->d2);
        EXPECT_EQ(messages.errors(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(remarks(*window).size(), 3u);
    }
}

TEST_F(Expenses, EveryLanguageButEnglishAsksInBulgarian)
{
    for (const QString &lang : {QStringLiteral("bg"), QStringLiteral("fr")}) {
        auto window = show(lang);
        // Ignore is neither Yes nor No. The final count of 3 shows that nothing was deleted in
        // either language.
        messages.answer(vtl::Answer::Ignore);
        vtl::test::click(window->ToolBar1->widgetForAction(window->delbtn));
        EXPECT_EQ(messages.messages.last().caption, "Изтриване");
        EXPECT_EQ(messages.messages.last().text, "Наистина ли искате да изтриете този ред?");
    }
    EXPECT_EQ(value("select count(*) from vtl_expenses"), "3");
}

TEST_F(Expenses, EveryTextHasAnEntryInEachCatalogue)
{
    auto window = show();
    // The search dialog is checked as well as the main window, since it belongs to the program's
    // texts too.
    expectEveryTextInCatalogues("expenses", {window.get(), window->SearchForm.get()});
}

} // namespace
} // namespace lists::test
