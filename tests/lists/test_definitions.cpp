#include "common/passwordcheck.h"
#include "common/widgets/dbgrid.h"
#include "tests/lists/listdeskfixture.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>

namespace lists::test {
namespace {

using vtl::db::FieldType;

class ShippedLists : public ListdeskTest
{
protected:
    /// The rows of the definition's own select, counted on the tests' connection.
    static int rowsOf(const QString &select)
    {
        return value("select count(*) from (" + select + ") as list").toInt();
    }

    /// How many rows of the definition's select hold `text` in the result column.
    static int rowsHolding(const QString &select, const QString &column, const QString &text)
    {
        return value("select count(*) from (" + select + ") as list where list.`" + column + "` = :TEXT",
                     {{"TEXT", text}})
            .toInt();
    }

    /// The first visible text column that the grid lets the user edit.
    static int editableTextColumn(listdesk::TMainForm &window)
    {
        for (int i = 0; i < window.SQLQuery1.fieldCount(); ++i) {
            const vtl::widgets::DBGridColumn column = window.DBGrid1->column(i);
            if (column.visible && !column.readOnly && window.SQLQuery1.fieldInfo(i).type == FieldType::String)
                return i;
        }
        return -1;
    }

    static int rowOfLargest(listdesk::TMainForm &window, int column)
    {
        int found = -1;
        qlonglong largest = -1;
        for (int row = 0; row < window.SQLQuery1.recordCount(); ++row) {
            const qlonglong key = window.SQLQuery1.value(row, column).toLongLong();
            if (key > largest) {
                largest = key;
                found = row;
            }
        }
        return found;
    }
};

// Every list the database ships opens on the demo data, filters, sorts and, unlocked,
// edits a row, stores a row typed into the grid's new line, adds and deletes a row.
TEST_F(ShippedLists, EveryDefinitionWorksOnTheDemoData)
{
    vtl::db::Query definitions(&db());
    definitions.setSql("select id, name_en, sqlquery from vtl_listdesk where activated=1 and id<100 order by id");
    definitions.open();
    ASSERT_GE(definitions.recordCount(), 9);
    for (definitions.first(); !definitions.eof(); definitions.next()) {
        const qint64 id = definitions.field("id").toLongLong();
        const QString select = definitions.field("sqlquery").toString();
        SCOPED_TRACE(definitions.field("name_en").toString().toStdString());
        messages.messages.clear();

        auto window = show(id);
        ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
        const int rows = rowsOf(select);
        ASSERT_GT(rows, 1) << "the demo data fills every list";
        ASSERT_EQ(window->SQLQuery1.recordCount(), rows);
        ASSERT_EQ(window->page->count(), window->SQLQuery1.fieldCount());
        screenshot(window.get(), QStringLiteral("listdesk_%1").arg(id));

        // Filter on the text column, then clear it: every row is back (no column is NULL).
        const int edited = editableTextColumn(*window);
        ASSERT_GE(edited, 0);
        const QString editedName = window->SQLQuery1.fieldName(edited);
        const QString sample = window->SQLQuery1.value(1, edited).toString();
        ASSERT_FALSE(sample.isEmpty());
        typeFilter(*window, edited, sample.left(3));
        EXPECT_GE(window->SQLQuery1.recordCount(), 1);
        EXPECT_LT(window->SQLQuery1.recordCount(), rows + 1);
        for (const std::string &shown : columnTexts(*window, edited))
            EXPECT_TRUE(QString::fromStdString(shown).contains(sample.left(3), Qt::CaseInsensitive)) << shown;
        window->filterEdits[edited]->clear();
        EXPECT_EQ(window->SQLQuery1.recordCount(), rows) << "a row holding NULL would vanish here";

        // Sort by the text column both ways.
        vtl::test::clickTitle(window->DBGrid1, edited);
        const Texts ascending = columnTexts(*window, edited);
        vtl::test::clickTitle(window->DBGrid1, edited);
        const Texts descending = columnTexts(*window, edited);
        EXPECT_EQ(descending.front(), ascending.back());
        EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();

        // Unlocked: edit a row.
        clickLock(*window);
        // The second row: the first one of the users list is the administrator, who keeps his name.
        const QString typed = QStringLiteral("Проба %1").arg(id);
        editCell(*window, 1, edited, typed);
        EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
        EXPECT_EQ(rowsHolding(select, editedName, typed), 1);

        // A row typed into the new line below the last one is stored as typed.
        vtl::test::clickCell(window->DBGrid1, window->SQLQuery1.recordCount() - 1, edited);
        vtl::test::press(Qt::Key_Down);
        const QString newLine = QStringLiteral("New %1").arg(id);
        vtl::test::type(newLine);
        vtl::test::press(Qt::Key_Return);
        EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
        EXPECT_EQ(rowsHolding(select, editedName, newLine), 1);
        EXPECT_EQ(rowsOf(select), rows + 1);

        // Add an empty row; it shows after the reopen, which filters on every column.
        clickTool(*window, window->add);
        EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
        EXPECT_EQ(rowsOf(select), rows + 2);
        EXPECT_EQ(window->SQLQuery1.recordCount(), rows + 2);

        // Delete both new rows (the largest keys).
        for (int i = 0; i < 2; ++i) {
            const int row = rowOfLargest(*window, 0);
            ASSERT_GE(row, 0);
            vtl::test::clickCell(window->DBGrid1, row, edited);
            messages.answer(vtl::Answer::Yes);
            clickTool(*window, window->del);
        }
        EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
        EXPECT_EQ(rowsOf(select), rows);
        EXPECT_EQ(rowsHolding(select, editedName, newLine), 0);
        EXPECT_EQ(window->SQLQuery1.recordCount(), rows);
    }
}

// The users list: the administrator keeps his name, a second user of one name is refused by
// name in the user's language; a password typed into a user's Password cell, behind a mask, is
// stored as its hash only, and clearing the cell resets it, so that he chooses a new one at his
// next log-in.
TEST_F(ShippedLists, TheUsersListRefusesByNameAndSetsPasswords)
{
    constexpr qint64 usersList = 8;
    auto window = show(usersList, QStringLiteral("bg"));
    clickLock(*window);
    const int name = 1, password = 2;
    ASSERT_EQ(window->SQLQuery1.fieldName(password), "password");
    ASSERT_EQ(window->SQLQuery1.value(0, 0).toInt(), 0);
    const QString administrator = window->SQLQuery1.value(0, name).toString();
    const QString other = window->SQLQuery1.value(2, name).toString();
    const int clerk = window->SQLQuery1.value(1, 0).toInt();
    const QString clerkName = window->SQLQuery1.value(1, name).toString();
    const QVariant clerkPass = db().selectValue("select pass from vtl_users where id= :ID", {{"ID", clerk}});
    EXPECT_EQ(window->SQLQuery1.value(1, password).toString(), "*****") << "the demo clerks have passwords";

    const struct
    {
        int row;
        QString typed, refusal;
    } refused[] = {
        {0, QStringLiteral("Шеф"), QStringLiteral("Администраторът не може да бъде преименуван.")},
        {1, other, QStringLiteral("Вече има потребител с име „%1“.").arg(other)},
    };
    for (const auto &c : refused) {
        messages.messages.clear();
        editCell(*window, c.row, name, c.typed);
        EXPECT_EQ(messages.errors(), QStringList{c.refusal});
        // The refused text stays pending in the grid until the list reads the database again.
        window->SQLQuery1.cancelUpdates();
        window->obnovi();
    }
    EXPECT_EQ(db().selectValue("select name from vtl_users where id=0").toString(), administrator);
    EXPECT_EQ(db().selectValue("select name from vtl_users where id= :ID", {{"ID", clerk}}).toString(), clerkName);

    window->obnovi();
    messages.messages.clear();
    const auto storedPass = [&] {
        return db().selectValue("select pass from vtl_users where id= :ID", {{"ID", clerk}}).toString();
    };
    editCell(*window, 1, password, QStringLiteral("New pass 1"));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_TRUE(vtl::isPasswordHash(storedPass())) << "only the hash is stored";
    EXPECT_TRUE(vtl::checkpassword(QStringLiteral("New pass 1"), storedPass()).accepted);
    const QModelIndex cell = window->DBGrid1->model()->index(1, password);
    EXPECT_EQ(cell.data().toString(), "*****") << "the typed password is not shown";

    // A later change of the row's name stores the same password, and the mask keeps it.
    const QString hash = storedPass();
    editCell(*window, 1, name, clerkName + QStringLiteral(" B"));
    EXPECT_EQ(storedPass(), hash);
    window->obnovi();
    editCell(*window, 1, name, clerkName);
    EXPECT_EQ(storedPass(), hash);

    vtl::test::clickCell(window->DBGrid1, 1, password);
    vtl::test::press(Qt::Key_F2);
    const auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    vtl::test::press(Qt::Key_A, Qt::ControlModifier);
    vtl::test::press(Qt::Key_Backspace);
    vtl::test::press(Qt::Key_Return);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(db().selectValue("select pass from vtl_users where id= :ID", {{"ID", clerk}}).toString(), "");
    db().exec("update vtl_users set pass= :PASS where id= :ID", {{"PASS", clerkPass}, {"ID", clerk}});
}

// Every caption of a shipped list is read whole in its column's title, in both languages:
// the definition's width holds the caption as the grid's header draws it.
TEST_F(ShippedLists, CaptionsFitTheirColumns)
{
    vtl::db::Query definitions(&db());
    definitions.setSql("select id, name_en from vtl_listdesk where activated=1 and id<100 order by id");
    definitions.open();
    ASSERT_GE(definitions.recordCount(), 9);
    for (definitions.first(); !definitions.eof(); definitions.next()) {
        for (const QString lang : {QStringLiteral("en"), QStringLiteral("bg")}) {
            SCOPED_TRACE((definitions.field("name_en").toString() + u' ' + lang).toStdString());
            auto window = show(definitions.field("id").toLongLong(), lang);
            ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
            const QHeaderView *header = window->DBGrid1->horizontalHeader();
            for (int i = 0; i < window->SQLQuery1.fieldCount(); ++i) {
                const vtl::widgets::DBGridColumn column = window->DBGrid1->column(i);
                if (!column.visible)
                    continue;
                EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i)) << '"' << column.title.toStdString() << '"';
            }
        }
    }
}

} // namespace
} // namespace lists::test
