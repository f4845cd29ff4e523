#include "lists/rights/tmainform.h"

#include "common/seams/everydayrefusal.h"
#include "common/widgets/dbgrid.h"
#include "common/widgets/gridcolumns.h"

#include <QHeaderView>

namespace rights {

using vtl::widgets::DBGridColumn;

namespace {

const char *const usersSql = "select id,name from vtl_users where id>0 and name like :NAME";
const char *const menuRightsSql =
    "select userid,description,caption,allowed from vtl_rights where userid>0 and userid= :USERID"
    " and (ismenu=1 or ismenu=2) and isdeprecated=0 order by ismenu desc,caption";
const char *const menuRightsUpdate =
    "update vtl_rights set allowed= :ALLOWED where userid>0 and userid= :USERID and (ismenu=1 or ismenu=2)"
    " and description= :DESCRIPTION";
const char *const generalRightSql =
    "select userid,description,caption,allowed from vtl_rights where userid>0 and userid= :USERID"
    " and ismenu=0 and isdeprecated=0";
// REPLACE removes a row of the same key and inserts a new one, so ismenu and isdeprecated
// take their defaults (0).
const char *const generalRightReplace =
    "replace into vtl_rights (userid,description,allowed) values (:USERID,'editfinished',:ALLOWED)";

} // namespace

TMainForm::TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent)
    : RegisterWindow(lang, arguments, QStringLiteral("rights.html"), parent)
    , SQLQuery1(&MySQL51)
    , SQLQuery2(&MySQL51)
    , SQLQuery3(&MySQL51)
{
    setupUi(this);
    SQLQuery1.setSql(QString::fromLatin1(usersSql));
    SQLQuery2.setSql(QString::fromLatin1(menuRightsSql));
    SQLQuery2.setUpdateSql(QString::fromLatin1(menuRightsUpdate));
    SQLQuery3.setSql(QString::fromLatin1(generalRightSql));

    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A list of whole rows: Tab goes on to the rights instead of from cell to cell.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumns({vtl::widgets::column(QStringLiteral("Id"), QStringLiteral("id"), 32),
                         vtl::widgets::column(QStringLiteral("Description"), QStringLiteral("name"), 115)});
    DBGrid1->setQuery(&SQLQuery1);
    DBGrid2->setColumns({vtl::widgets::column(QStringLiteral("Description"), QStringLiteral("caption"), 400),
                         DBGridColumn{.title = QStringLiteral("Allowed"), .field = QStringLiteral("allowed"),
                                      .width = 100, .checkBox = true},
                         DBGridColumn{.field = QStringLiteral("description"), .readOnly = true, .visible = false},
                         DBGridColumn{.field = QStringLiteral("userid"), .readOnly = true, .visible = false}});
    DBGrid2->setQuery(&SQLQuery2);

    SQLQuery1.addBeforeOpen([this](vtl::db::Query &) {
        SQLQuery1.setParam(QStringLiteral("NAME"), QString(u'%' + filter->text() + u'%'));
    });
    SQLQuery1.addDataChange([this](vtl::db::Query &, int) { handle([this] { DataSource1DataChange(); }); });
    for (vtl::db::Query *rights : {&SQLQuery2, &SQLQuery3})
        rights->addBeforeOpen([this, rights](vtl::db::Query &) {
            rights->setParam(QStringLiteral("USERID"), currentUser().value_or(-1));
        });
    SQLQuery3.addAfterOpen([this](vtl::db::Query &) { SQLQuery3AfterOpen(); });

    connect(filter, &QLineEdit::textChanged, this, [this] { handle([this] { openUsers(); }); });
    connect(editfinished, &QCheckBox::clicked, this,
            [this](bool checked) { handle([this, checked] { editfinishedChange(checked); }); });
    connect(DBGrid2, &vtl::widgets::DBGrid::cellClicked, this, [this] { handle([this] { DBGrid2Changed(); }); });
    connect(DBGrid2, &vtl::widgets::DBGrid::keyReleased, this, [this] { handle([this] { DBGrid2Changed(); }); });
    connect(ToolButton2, &QAction::triggered, this, &TMainForm::ToolButton2Click);
    connect(closebtn, &QAction::triggered, this, &TMainForm::closebtnClick);
    start();
}

TMainForm::~TMainForm()
{
    // The grids go after the queries they show (children go after members).
    DBGrid1->setQuery(nullptr);
    DBGrid2->setQuery(nullptr);
}

// Window start-up, in its order; an error ends it with its message.
void TMainForm::FormCreate()
{
    editfinished->setEnabled(false);
    handle([this] {
        connectFromCommandLine();
        if (!runUserSetscript())
            return;
        openUsers();
    });
}

void TMainForm::openUsers()
{
    SQLQuery1.close();
    SQLQuery1.open();
}

std::optional<qint64> TMainForm::currentUser()
{
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        return std::nullopt;
    return SQLQuery1.field(QStringLiteral("id")).toLongLong();
}

// Both rights views follow the users list's current row. The box stays as it was
// without a user, and takes no clicks then.
void TMainForm::DataSource1DataChange()
{
    const bool user = currentUser().has_value();
    editfinished->setEnabled(user);
    if (!user) {
        SQLQuery2.close();
        SQLQuery3.close();
        return;
    }
    SQLQuery2.close();
    SQLQuery2.open();
    SQLQuery3.close();
    SQLQuery3.open();
}

// Showing the right writes nothing: only a click of the administrator does.
void TMainForm::SQLQuery3AfterOpen()
{
    editfinished->setChecked(!SQLQuery3.isEmpty() && SQLQuery3.field(QStringLiteral("allowed")).toString() == u"1");
}

void TMainForm::editfinishedChange(bool checked)
{
    const std::optional<qint64> user = currentUser();
    if (!user)
        return;
    MySQL51.exec(QString::fromLatin1(generalRightReplace),
                 {{QStringLiteral("USERID"), *user}, {QStringLiteral("ALLOWED"), checked ? 1 : 0}});
}

// Every click and every key released in the rights grid saves its current row at once;
// a blank row the grid appended is dropped, so no row is ever inserted.
void TMainForm::DBGrid2Changed()
{
    if (!SQLQuery2.isOpen())
        return;
    if (SQLQuery2.isEmpty() || SQLQuery2.field(QStringLiteral("description")).toString().isEmpty()) {
        SQLQuery2.cancelUpdates();
        return;
    }
    SQLQuery2.edit();
    SQLQuery2.post();
    vtl::applyOrTakeBack(SQLQuery2, DBGrid2->selectedTitle(windowTitle()));
}

void TMainForm::ToolButton2Click()
{
    helpClick();
}

void TMainForm::closebtnClick()
{
    close();
}

} // namespace rights
