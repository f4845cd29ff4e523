#include "lists/listdesk/tmainform.h"

#include "common/formats.h"
#include "common/passwordcheck.h"
#include "common/seams/everydayrefusal.h"
#include "common/widgets/dbgrid.h"
#include "lists/registers/deletequestion.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <stdexcept>

namespace listdesk {

using vtl::widgets::DBGridColumn;

namespace {

const char *const definitionSql = "select * from vtl_listdesk where activated=1 and id=:ID";

} // namespace

TMainForm::TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent)
    : RegisterWindow(lang, arguments, QStringLiteral("lists.html"), parent), Query(&MySQL51), SQLQuery1(&MySQL51)
{
    setupUi(this);
    Query.setSql(QString::fromLatin1(definitionSql));
    DBGrid1->setQuery(&SQLQuery1);
    DBGrid1->setReadOnly(true);
    // A list of any length opens at its first screen; the grid reads on as it scrolls.
    SQLQuery1.setPaging(vtl::widgets::pageRows);

    SQLQuery1.addBeforeOpen([this](vtl::db::Query &) { SQLQuery1BeforeOpen(); });
    SQLQuery1.addAfterOpen([this](vtl::db::Query &) { SQLQuery1AfterOpen(); });
    SQLQuery1.addBeforeClose([this](vtl::db::Query &) { SQLQuery1BeforeClose(); });

    connect(RO, &QAction::triggered, this, [this] { handle([this] { ROClick(); }); });
    connect(add, &QAction::triggered, this, [this] { handle([this] { addClick(); }); });
    connect(del, &QAction::triggered, this, [this] { handle([this] { delClick(); }); });
    connect(help, &QAction::triggered, this, &TMainForm::helpClick);
    connect(ToolButton1, &QAction::triggered, this, &TMainForm::ToolButton1Click);
    connect(DBGrid1, &vtl::widgets::DBGrid::titleClicked, this,
            [this](int column) { handle([this, column] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1, &vtl::widgets::DBGrid::editingDone, this, [this] { handle([this] { DBGrid1EditingDone(); }); });
    connect(DBGrid1, &vtl::widgets::DBGrid::cellDoubleClicked, this,
            [this](int column) { handle([this, column] { DBGrid1DblClick(column); }); });
    start();
}

TMainForm::~TMainForm()
{
    // The grid goes after the queries it shows (children go after members).
    DBGrid1->setQuery(nullptr);
}

// Window start-up, in its order; an error ends it with its message and the window opens
// as far as it got. The list opens locked, as the window definition has it.
void TMainForm::FormCreate()
{
    handle([this] {
        connectFromCommandLine();
        readDefinition();
        obnovi();
    });
    SearchForm = std::make_unique<vtl::TSearchForm>(MySQL51, vtl::TSearchForm::Variant::Listdesk, lang, this);
}

void TMainForm::readDefinition()
{
    Query.setParam(QStringLiteral("ID"), vtl::requireWhole(option(u'i', QStringLiteral("item"))));
    Query.open();
    if (Query.isEmpty())
        return;
    showCaption(definitionText(languageField(QStringLiteral("name_"))));
    sort = {QStringLiteral(" order by ") + definitionText(QStringLiteral("orderby")),
            u' ' + definitionText(QStringLiteral("orderasc"))};
    selectText = definitionText(QStringLiteral("sqlquery"));
    SQLQuery1.setInsertSql(definitionText(QStringLiteral("insquery")));
    SQLQuery1.setUpdateSql(definitionText(QStringLiteral("updquery")));
    SQLQuery1.setDeleteSql(definitionText(QStringLiteral("delquery")));
    lists.visible = splitEntries(definitionText(QStringLiteral("vis")));
    lists.widths = splitEntries(definitionText(QStringLiteral("siz")));
    lists.readOnly = splitEntries(definitionText(QStringLiteral("readonly")));
    lists.captions = splitEntries(definitionText(languageField(QStringLiteral("capt_"))));
    lists.lookUps = splitEntries(definitionText(QStringLiteral("search")));
}

QString TMainForm::definitionText(const QString &field)
{
    return Query.field(field).toString();
}

QString TMainForm::languageField(const QString &prefix) const
{
    return Query.hasField(prefix + lang) ? prefix + lang : prefix + QStringLiteral("en");
}

void TMainForm::obnovi()
{
    handle([this] {
        SQLQuery1.close();
        SQLQuery1.open();
    });
}

// The statement run: the select, the filter over the columns named at the last close, the
// sort (listStatement). The filter texts are parameters.
void TMainForm::SQLQuery1BeforeOpen()
{
    SQLQuery1.setSql(listStatement(selectText, filterColumns, sort));
    for (int i = 0; i < filterEdits.size(); ++i)
        SQLQuery1.setParam(filterParam(i), QString(u'%' + filterEdits[i]->text() + u'%'));
}

// The filtered columns are named again from every tab as the list closes, so that every later
// open filters on every column: a row holding NULL in any column then no longer shows.
void TMainForm::SQLQuery1BeforeClose()
{
    filterColumns.clear();
    for (int i = 0; i < filterEdits.size() && i < SQLQuery1.fieldCount(); ++i)
        filterColumns.append(SQLQuery1.fieldName(i));
}

// Each result column as the definition says; a column whose entries are missing or whose
// width is no whole number stops the set-up there, and the columns from it on stay as the
// grid made them (at the first open they get no filter tab).
void TMainForm::SQLQuery1AfterOpen()
{
    const bool firstOpen = !m_tabsMade;
    m_tabsMade = true;
    m_columns.clear();
    for (int i = 0; i < SQLQuery1.fieldCount(); ++i) {
        SQLQuery1.setRequired(i, false);
        const ColumnSetup setup = lists.column(i, SQLQuery1.fieldName(i));
        m_columns.append(setup);
        DBGrid1->setColumn(i, gridColumn(i));
        if (firstOpen)
            addFilterTab(i, setup);
    }
}

void TMainForm::addFilterTab(int position, const ColumnSetup &setup)
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *edit = new QLineEdit(tab);
    layout->addWidget(edit, 0, Qt::AlignTop);
    const int index = page->addTab(tab, setup.caption);
    page->setTabVisible(index, setup.visible);
    filterEdits.insert(position, edit);
    connect(edit, &QLineEdit::textChanged, this, &TMainForm::obnovi);
}

// The lock button is down while the list is locked.
void TMainForm::ROClick()
{
    RO->setText(RO->isChecked() ? QStringLiteral("Edit") : QStringLiteral("Lock"));
    applyLock();
}

void TMainForm::applyLock()
{
    const bool locked = RO->isChecked();
    add->setEnabled(!locked);
    del->setEnabled(!locked);
    DBGrid1->setReadOnly(locked);
    for (int i = 0; i < m_columns.size() && i < DBGrid1->columnCount(); ++i) {
        DBGridColumn column = gridColumn(i);
        column.width = DBGrid1->column(i).width; // as the user may have dragged it
        DBGrid1->setColumn(i, column);
    }
}

// Unlocked, the columns that take typing are tinted, as editable columns are in every grid.
DBGridColumn TMainForm::gridColumn(int position) const
{
    const ColumnSetup &setup = m_columns[position];
    const bool editable = !RO->isChecked() && !setup.readOnly;
    return DBGridColumn{.title = setup.caption,
                        .field = SQLQuery1.fieldName(position),
                        .width = setup.width,
                        .readOnly = setup.readOnly,
                        .visible = setup.visible,
                        .color = editable ? vtl::widgets::editableTint : QColor(),
                        .secret = holdsSecret(SQLQuery1.fieldName(position))};
}

void TMainForm::DBGrid1TitleClick(int column)
{
    sort = sortByTitle(sort, column + 1);
    obnovi();
}

// A refused change is taken back at once: the cell shows what is stored again, the message
// names its column, and the row's next change is saved without it.
void TMainForm::DBGrid1EditingDone()
{
    if (RO->isChecked()) {
        SQLQuery1.cancelUpdates();
        return;
    }
    SQLQuery1.edit();
    protectTypedSecrets();
    SQLQuery1.post();
    vtl::applyOrTakeBack(SQLQuery1, DBGrid1->selectedTitle(listName()));
}

// A password typed into a secret column goes to the update statement as its hash only;
// the mask the list shows for a stored one and an emptied cell (no password: the user
// chooses one at his next log-in) go as they are.
void TMainForm::protectTypedSecrets()
{
    for (int i = 0; i < m_columns.size() && i < SQLQuery1.fieldCount(); ++i) {
        if (!holdsSecret(SQLQuery1.fieldName(i)))
            continue;
        const QString typed = SQLQuery1.field(SQLQuery1.fieldName(i)).toString();
        if (!typed.isEmpty() && typed != vtl::widgets::secretMask && !vtl::isPasswordHash(typed))
            SQLQuery1.setValue(i, vtl::hashpassword(typed));
    }
}

void TMainForm::addClick()
{
    SQLQuery1.append();
    SQLQuery1.post();
    // A new row that the insert refuses holds nothing typed: it is taken back.
    vtl::applyOrTakeBack(SQLQuery1, listName());
    obnovi();
}

void TMainForm::delClick()
{
    if (!registers::confirmDelete(lang != QLatin1String("en"), this) || !SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        return;
    SQLQuery1.remove();
    // A row that the delete refuses is still in the database: it shows again.
    vtl::applyOrTakeBack(SQLQuery1, listName());
    // The definition's delete leaves the rows the program relies on (measure 0, "pcs").
    const bool kept = MySQL51.affectedRows() == 0;
    obnovi();
    if (kept)
        throw std::runtime_error(vtl::keptRowMessage(listName()).toStdString());
}

QString TMainForm::listName()
{
    return definitionText(languageField(QStringLiteral("name_")));
}

// The key is stored at once by the look-up's own update, both values bound; then the
// picked name shows in the cell and is posted with the row (it goes out with the next
// save, through the update statement). A refused update leaves the row as it was.
void TMainForm::DBGrid1DblClick(int column)
{
    if (RO->isChecked() || column < 0 || column >= m_columns.size() || m_columns[column].lookUp.isEmpty())
        return;
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        return;
    const LookUp lookUp = LookUp::parse(m_columns[column].lookUp);
    if (!SearchForm->pick(lookUp.pickSelect()) || SearchForm->SQLQuery1.isEmpty())
        return;
    const QVariant kod = SearchForm->SQLQuery1.field(QStringLiteral("kod")).value();
    const QVariant key = SQLQuery1.field(lookUp.listColumn.trimmed()).value();
    MySQL51.exec(lookUp.updateStatement(), {{QStringLiteral("KOD"), kod}, {QStringLiteral("KEY"), key}});
    SQLQuery1.edit();
    SQLQuery1.setValue(column, SearchForm->SQLQuery1.field(QStringLiteral("name")).value());
    SQLQuery1.post();
}

void TMainForm::ToolButton1Click()
{
    close();
}

} // namespace listdesk
