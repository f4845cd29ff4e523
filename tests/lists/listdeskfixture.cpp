/*
 * Fixture helpers for listdesk tests. Two tables are created once per suite, and before each test
 * their rows and the vtl_listdesk definitions are reset and two definitions are written: list 100
 * over t_fix alone, and list 101 joining t_grp. The open helpers load the translation and then
 * build the main form with the start argument " -i <item>". showUnlocked writes its definition
 * before opening the window. The remaining helpers drive the window through toolbar clicks, filter
 * edits and grid editing, and read column values back from the grid's model.
 */
#include "tests/lists/listdeskfixture.h"

#include "common/translation.h"
#include "common/widgets/dbgrid.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace lists::test {

void ListdeskTest::SetUpTestSuite()
{
    ListsTest::SetUpTestSuite();
    // "if not exists" keeps the tables across runs, and SetUp empties them. auto_increment lets
    // the insert queries leave out id.
    db().exec(QStringLiteral("create table if not exists t_fix (id int not null auto_increment primary key, "
                             "name varchar(50) not null default '', note varchar(50) null, code int not null default 0)"));
    db().exec(QStringLiteral("create table if not exists t_grp (id int not null primary key, name varchar(50) null)"));
}

void ListdeskTest::SetUp()
{
    ListsTest::SetUp();
    vtl::setProgramName(QStringLiteral("listdesk"));
    db().exec(QStringLiteral("delete from t_fix"));
    // Removes only definitions with ids from 100 up, the range used by 100 and 101, and leaves
    // lower ids untouched.
    db().exec(QStringLiteral("delete from vtl_listdesk where id>=100"));
    // Sorting by name gives Alpha, Bravo, Charlie, which differs from id order. Codes 10, 20 and
    // 30 match t_grp ids, so every row joins in list 101. Group 40 has a null name and no matching
    // t_fix row.
    db().exec(QStringLiteral("insert into t_fix (id, name, note, code) values (1, 'Bravo', 'b', 20), "
                             "(2, 'Alpha', 'a', 10), (3, 'Charlie', 'c', 30)"));
    db().exec(QStringLiteral("delete from t_grp"));
    db().exec(QStringLiteral("insert into t_grp (id, name) values (10, 'First'), (20, 'Second'), (30, 'Third'), "
                             "(40, null)"));
    addDefinition(fixtureList());
    addDefinition(lookUpList());
}

Definition ListdeskTest::lookUpList()
{
    Definition list;
    list.id = 101;
    list.sqlquery = QStringLiteral("select t_fix.id, t_fix.name, t_grp.name as grp_name, t_fix.code "
                                   "from t_fix join t_grp on t_grp.id = t_fix.code");
    // The insert fixes code at 10, so a new row joins to First. ifnull turns a null name into ''
    // for the not-null column.
    list.insquery = QStringLiteral("insert into t_fix (name, code) values (ifnull(:name, ''), 10)");
    // :OLD_id binds the row's id from before the edit.
    list.updquery = QStringLiteral("update t_fix set name = :name where id = :OLD_id");
    list.delquery = QStringLiteral("delete from t_fix where id = :id");
    list.orderby = QStringLiteral("1");
    list.captEn = QStringLiteral("Id;Name;Group;Group Id");
    list.siz = QStringLiteral("50;200;150;60");
    // Only Name is editable. orderby "1" sorts by id.
    list.readonly = QStringLiteral("1;0;1;1");
    list.vis = QStringLiteral("1;1;1;1");
    list.search = QStringLiteral(";;t_fix,code,id,id,t_grp,id,name;");
    return list;
}

Definition ListdeskTest::fixtureList()
{
    Definition list;
    list.id = 100;
    list.sqlquery = QStringLiteral("select id, name, note, code from t_fix");
    // ifnull turns null cells into '', matching the not-null columns.
    list.insquery = QStringLiteral("insert into t_fix (name, note) values (ifnull(:name, ''), ifnull(:note, ''))");
    list.updquery = QStringLiteral("update t_fix set name = :name, note = :note where id = :OLD_id");
    list.delquery = QStringLiteral("delete from t_fix where id = :id");
    list.orderby = QStringLiteral("2");
    list.captEn = QStringLiteral("Id;Name;Note;Code");
    list.captBg = QStringLiteral("Код;Име;Бележка;Код 2");
    list.siz = QStringLiteral("50;200;150;60");
    list.readonly = QStringLiteral("1;0;0;1");
    // The fourth flag 0 hides Code, and orderby "2" sorts by name.
    list.vis = QStringLiteral("1;1;1;0");
    list.search = QStringLiteral(";;;");
    return list;
}

void ListdeskTest::addDefinition(const Definition &d)
{
    // "replace into" overwrites any row with the same id, so adding a definition again, as
    // showUnlocked does after SetUp, updates it. captBg falls back to captEn; for example, list
    // 101 gets "Id;Name;Group;Group Id" as its Bulgarian captions.
    db().exec(QStringLiteral("replace into vtl_listdesk (id, name_en, name_bg, activated, sqlquery, insquery, updquery, "
                             "delquery, orderby, orderasc, capt_en, capt_bg, siz, readonly, vis, search) values "
                             "(:ID, :NAME_EN, :NAME_BG, :ACTIVATED, :SQLQUERY, :INSQUERY, :UPDQUERY, :DELQUERY, "
                             ":ORDERBY, :ORDERASC, :CAPT_EN, :CAPT_BG, :SIZ, :READONLY, :VIS, :SEARCH)"),
              {{QStringLiteral("ID"), d.id},
               {QStringLiteral("NAME_EN"), d.nameEn},
               {QStringLiteral("NAME_BG"), d.nameBg},
               {QStringLiteral("ACTIVATED"), d.activated},
               {QStringLiteral("SQLQUERY"), d.sqlquery},
               {QStringLiteral("INSQUERY"), d.insquery},
               {QStringLiteral("UPDQUERY"), d.updquery},
               {QStringLiteral("DELQUERY"), d.delquery},
               {QStringLiteral("ORDERBY"), d.orderby},
               {QStringLiteral("ORDERASC"), d.orderasc},
               {QStringLiteral("CAPT_EN"), d.captEn},
               {QStringLiteral("CAPT_BG"), d.captBg.isEmpty() ? d.captEn : d.captBg},
               {QStringLiteral("SIZ"), d.siz},
               {QStringLiteral("READONLY"), d.readonly},
               {QStringLiteral("VIS"), d.vis},
               {QStringLiteral("SEARCH"), d.search}});
}

std::unique_ptr<listdesk::TMainForm> ListdeskTest::open(qint64 listId, const QString &lang)
{
    // List 100 becomes the argument " -i 100".
    return openWithItem(QString::number(listId), lang);
}

std::unique_ptr<listdesk::TMainForm> ListdeskTest::openWithItem(const QString &item, const QString &lang)
{
    // The translation is loaded before construction, so the form is built in that language.
    vtl::loadtranslation(lang);
    return std::make_unique<listdesk::TMainForm>(
        lang, startArguments(QStringLiteral("listdesk"), 0, QStringLiteral(" -i ") + item));
}

std::unique_ptr<listdesk::TMainForm> ListdeskTest::show(qint64 listId, const QString &lang)
{
    auto window = open(listId, lang);
    vtl::test::showWindow(*window);
    return window;
}

std::unique_ptr<listdesk::TMainForm> ListdeskTest::showUnlocked(const Definition &definition, const QString &lang)
{
    addDefinition(definition);
    auto window = show(definition.id, lang);
    // Clicks the RO tool once after showing the window.
    clickLock(*window);
    return window;
}

void ListdeskTest::clickLock(listdesk::TMainForm &window)
{
    clickTool(window, window.RO);
}

void ListdeskTest::clickTool(listdesk::TMainForm &window, QAction *button)
{
    vtl::test::click(window.ToolBar1->widgetForAction(button));
}

void ListdeskTest::typeFilter(listdesk::TMainForm &window, int position, const QString &text)
{
    // Switches the page first, so the filter edit for that position is the one shown when typing
    // reaches it.
    window.page->setCurrentIndex(position);
    vtl::test::typeInto(window.filterEdits.at(position), text);
}

Texts ListdeskTest::columnTexts(listdesk::TMainForm &window, int position)
{
    // Reads model data rather than painted cells, one string per row in model order.
    Texts shown;
    const QAbstractItemModel *model = window.DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        shown.push_back(model->index(row, position).data().toString().toStdString());
    return shown;
}

void ListdeskTest::editCell(listdesk::TMainForm &window, int row, int position, const QString &text)
{
    vtl::test::clickCell(window.DBGrid1, row, position);
    // F2 starts editing, and Ctrl+A selects the old text so the typed text replaces it; Return
    // commits the edit.
    vtl::test::press(Qt::Key_F2);
    vtl::test::press(Qt::Key_A, Qt::ControlModifier);
    vtl::test::type(text);
    vtl::test::press(Qt::Key_Return);
}

} // namespace lists::test
