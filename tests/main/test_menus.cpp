/*
 * Checks that the main window builds its Lists and Reports menus from the rows of vtl_listdesk and
 * vtl_reportdesk, that their items start the listdesk and reportdesk programs, and that a change
 * of language rebuilds them with the other names. MenuTest's SetUp replaces both tables' rows with
 * a fixed set and only then starts the program and logs in, because the menus are built during
 * that first show. The helpers captions and built read the built QActions back. BrokenMenuTest
 * keeps the plain ProgramTest set-up, so its test can break a table before the start.
 */
#include "common/process.h"
#include "common/translation.h"
#include "main/forms.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "tests/main/programfixture.h"

#include <QMenu>

namespace vantorel::test {
namespace {

class MenuTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Both tables are emptied first, so the expected lists below hold only the rows inserted
        // here.
        db().exec("delete from vtl_listdesk");
        db().exec("delete from vtl_reportdesk");
        // Row 5 has activated=0 and is expected to be absent from the Lists menu.
        db().exec("insert into vtl_listdesk (id,name_en,name_bg,activated) values"
                  " (3,'Items','Стоки',1),(12,'Counterparties','Контрагенти',1),(5,'Hidden','Скрит',0)");
        // Rows with submenu 0 are expected to become headings, and rows with the same menu number
        // become their items. Menu 1 gives heading 100 with reports 7 and 8, and 9 is dropped as
        // inactive. Report 10 (menu 5) has no heading and is expected absent. Heading 101 has no
        // reports but still shows. Heading 102 is inactive, so neither it nor its report 11 is
        // expected.
        db().exec("insert into vtl_reportdesk (id,name_en,name_bg,menu,submenu,active) values"
                  " (100,'Sales reports','Справки за продажби',1,0,1),"
                  " (7,'Turnover','Оборот',1,1,1),(8,'By partner','По партньори',1,2,1),(9,'Old',  'Стара',1,3,0),"
                  " (10,'Orphan','Сирак',5,1,1),"
                  " (101,'Empty group','Празна група',2,0,1),"
                  " (102,'Retired group','Стара група',3,0,0),(11,'Retired report','Стара справка',3,1,1)");
        // The rows must be in place before start and login, since the menus are built then.
        writeConfig();
        addUser(5, "Maria", "x");
        start();
        login("Maria", "x");
    }

    /// The built items of a menu (after its hidden separator) or of a heading's sub-menu.
    static QStringList captions(const QMenu *menu)
    {
        // Each entry joins the caption and the Tag property, such as "Items/3", so one comparison
        // checks both the shown name and the row's id. Separators are skipped.
        QStringList texts;
        for (const QAction *item : menu->actions())
            if (!item->isSeparator())
                texts.append(item->text() + "/" + item->property("Tag").toString());
        return texts;
    }

    // Returns the first action whose text matches exactly. When there is none, it records a
    // non-fatal failure and returns nullptr.
    static QAction *built(const QMenu *menu, const QString &text)
    {
        for (QAction *item : menu->actions())
            if (item->text() == text)
                return item;
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }
};

TEST_F(MenuTest, ListsAndReportsComeFromTheDatabase)
{
    const QMenu *lists = MainForm->Nomenklaturipopup;
    const QMenu *reports = MainForm->SpravkiPopup;
    // The first action of the Lists menu is a hidden separator, and the built items follow it.
    ASSERT_TRUE(lists->actions().first()->isSeparator());
    EXPECT_FALSE(lists->actions().first()->isVisible());
    // The expected order goes by the shown name, not by id: Counterparties (12) comes before Items
    // (3), and row 5 is left out.
    EXPECT_EQ(captions(lists), (QStringList{"Counterparties/12", "Items/3"}));
    // A list item takes the toolbar button's icon; cache keys are compared because QIcon has no
    // equality operator.
    EXPECT_EQ(built(lists, "Items")->icon().cacheKey(), MainForm->nomenklaturibtn->icon().cacheKey());
    EXPECT_EQ(captions(reports), (QStringList{"Empty group/101", "Sales reports/100"}));
    // A heading's reports sit in its own sub-menu, again ordered by name.
    EXPECT_EQ(captions(built(reports, "Sales reports")->menu()), (QStringList{"By partner/8", "Turnover/7"}));
    EXPECT_TRUE(built(reports, "Empty group")->menu()->isEmpty());
    EXPECT_EQ(built(reports, "Empty group")->icon().cacheKey(), MainForm->spravkibtn->icon().cacheKey());
}

TEST_F(MenuTest, ItemsStartListdeskAndReportdeskHeadingsNothing)
{
    // Both programs are registered as modules so that their items start them. The recorder then
    // collects the command lines that the triggers below produce.
    addModule("listdesk");
    addModule("reportdesk");
    vtl::ProcessRecorder recorder;
    built(MainForm->Nomenklaturipopup, "Counterparties")->trigger();
    QAction *heading = built(MainForm->SpravkiPopup, "Sales reports");
    // Triggering a heading is expected to start nothing, so three triggers give only two command
    // lines.
    heading->trigger();
    built(heading->menu(), "Turnover")->trigger();
    const QStringList lines = recorder.commandLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("listdesk  -d "));
    // The list item passes its id 12 after -i. The value after -d is not pinned down.
    EXPECT_TRUE(lines[0].endsWith(" -i 12"));
    EXPECT_TRUE(lines[1].startsWith("reportdesk  -d "));
    // The report passes its id 7 after -s.
    EXPECT_TRUE(lines[1].endsWith(" -s 7 -e 1"));
}

TEST_F(MenuTest, LanguageChangeRebuildsWithTheOtherNames)
{
    // TransMenu is called twice, so a second rebuild must replace the items rather than add to
    // them. Otherwise each caption would appear twice.
    lang = "bg";
    ASSERT_TRUE(vtl::loadtranslation(lang));
    MainForm->TransMenu();
    MainForm->TransMenu();
    EXPECT_EQ(captions(MainForm->Nomenklaturipopup), (QStringList{"Контрагенти/12", "Стоки/3"}));
    // The order follows the Bulgarian names, so the sub-menu below lists Оборот before По
    // партньори, the reverse of the English order.
    EXPECT_EQ(captions(MainForm->SpravkiPopup), (QStringList{"Празна група/101", "Справки за продажби/100"}));
    EXPECT_EQ(captions(built(MainForm->SpravkiPopup, "Справки за продажби")->menu()),
              (QStringList{"Оборот/7", "По партньори/8"}));
    // Toolbar captions are translated too, with their accelerator marker.
    EXPECT_EQ(MainForm->prodagbibtn->text(), "&Продажби");
}

class BrokenMenuTest : public ProgramTest
{
};

TEST_F(BrokenMenuTest, DatabaseErrorEndsTheFirstShowWork)
{
    // The report table is renamed away before start, so building the Reports menu fails during the
    // first show. The dump tool written next makes Archive visible, which gives the check at the
    // end something to test.
    db().exec("rename table vtl_reportdesk to vtl_reportdesk_away");
    writeConfig();
    writeFile("mysqldump", "#!/bin/sh\n");
    addUser(5, "Maria", "x");
    start();
    login("Maria", "x");
    // The table is restored after login, so the checks' own queries and the teardown can use it.
    db().exec("rename table vtl_reportdesk_away to vtl_reportdesk");
    ASSERT_TRUE(MainForm->isVisible());
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first().contains("vtl_reportdesk")) << messages.errors().first().toStdString();
    // The Lists menu, built before the failure, keeps more than its separator.
    EXPECT_GT(MainForm->Nomenklaturipopup->actions().size(), 1) << "the items built so far stay";
    // No rights rows exist because the error ends the first-show work before the registration.
    EXPECT_EQ(db().selectValue("select count(*) from vtl_rights").toInt(), 0);
    EXPECT_FALSE(MainForm->Arhivmenu->isEnabled()) << "shown before the registration, locked with the rest";
}

} // namespace
} // namespace vantorel::test
