#include "lists/expenses/tmainform.h"

#include "lists/expenses/journal.h"

#include "common/seams/everydayrefusal.h"
#include "common/seams/messageboxes.h"
#include "common/widgets/gridcolumns.h"
#include "lists/registers/deletequestion.h"

#include <QDir>
#include <QHeaderView>
#include <stdexcept>

namespace expenses {

using vtl::widgets::column;
using vtl::widgets::hiddenColumn;

namespace {

const char *const journalInsert = "insert into vtl_expenses set dat=curdate()";
const char *const journalUpdate = "update vtl_expenses set amount=:amount, type_pay=:kod_tippay, dat= :DAT, "
                                  "remark= :remark, id=:id where pkey=:PKEY";
const char *const journalDelete = "delete from vtl_expenses where pkey=:PKEY";
const char *const itemPickSql = "select id as kod,name from vtl_exp where id like :KOD and name like :NAME";
const char *const paymentPickSql = "select id as kod,name from vtl_type_pay where id like :KOD and name like :NAME";

// Every visible column of the journal is tinted, the read-only ones too.
vtl::widgets::DBGridColumn tinted(vtl::widgets::DBGridColumn column)
{
    column.color = vtl::widgets::editableTint;
    return column;
}

} // namespace

TMainForm::TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent)
    : RegisterWindow(lang, arguments, QStringLiteral("expenses.html"), parent), SQLQuery1(&MySQL51)
{
    setupUi(this);
    SearchForm = std::make_unique<vtl::TSearchForm>(MySQL51, vtl::TSearchForm::Variant::Expenses, lang, this);
    SQLQuery1.setSql(journalStatement());
    SQLQuery1.setInsertSql(QString::fromLatin1(journalInsert));
    SQLQuery1.setUpdateSql(QString::fromLatin1(journalUpdate));
    SQLQuery1.setDeleteSql(QString::fromLatin1(journalDelete));
    // A new entry gets its values from the insert statement and the table's defaults.
    SQLQuery1.addAfterOpen([this](vtl::db::Query &) {
        for (int c = 0; c < SQLQuery1.fieldCount(); ++c)
            SQLQuery1.setRequired(c, false);
    });
    SQLQuery1.addBeforeOpen([this](vtl::db::Query &) {
        // A missing or impossible date would compare as the widest range.
        for (const vtl::widgets::DateEdit *date : {d1, d2})
            if (const std::optional<QString> refused = date->refusal())
                throw std::runtime_error(refused->toStdString());
        SQLQuery1.setParam(QStringLiteral("D1"), d1->date().toString(QStringLiteral("yyyy-MM-dd")));
        SQLQuery1.setParam(QStringLiteral("D2"), d2->date().toString(QStringLiteral("yyyy-MM-dd")));
    });

    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumns({hiddenColumn(QStringLiteral("pkey")),
                         column(QStringLiteral("Date"), QStringLiteral("dat"), 100, {}, true),
                         hiddenColumn(QStringLiteral("id")),
                         tinted(column(QStringLiteral("Incomes / Expenses"), QStringLiteral("name"), 300)),
                         hiddenColumn(QStringLiteral("kod_tippay")),
                         tinted(column(QStringLiteral("Payment type"), QStringLiteral("name_tippay"), 160)),
                         column(QStringLiteral("Paid"), QStringLiteral("amount"), 110, QStringLiteral("0.00"), true),
                         column(QStringLiteral("Remark"), QStringLiteral("remark"), 400, {}, true)});
    DBGrid1->setQuery(&SQLQuery1);

    connect(addbtn, &QAction::triggered, this, [this] { handle([this] { addbtnClick(); }); });
    connect(delbtn, &QAction::triggered, this, [this] { handle([this] { delbtnClick(); }); });
    connect(ToolButton2, &QAction::triggered, this, &TMainForm::helpClick);
    connect(closebtn, &QAction::triggered, this, &QWidget::close);
    connect(DBGrid1, &vtl::widgets::DBGrid::editingDone, this, [this] { handle([this] { DBGrid1EditingDone(); }); });
    connect(DBGrid1, &vtl::widgets::DBGrid::cellDoubleClicked, this,
            [this](int column) { handle([this, column] { DBGrid1DblClick(column); }); });
    for (vtl::widgets::DateEdit *date : {d1, d2}) {
        date->setEmptyAllowed(false);
        connect(date, &QLineEdit::textChanged, this, [this] { handle([this] { dateChange(); }); });
    }
    start();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate()
{
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    connectFromCommandLine();
    d1->setDate(QDate::currentDate());
    d2->setDate(QDate::currentDate());
    openJournal();
}

void TMainForm::FormShow()
{
    showCaption(windowTitle());
}

void TMainForm::openJournal()
{
    SQLQuery1.close();
    SQLQuery1.open();
}

// A range with a date that is missing or no date keeps the journal as it is: the field
// says what is wrong when it is left.
void TMainForm::dateChange()
{
    if (isVisible() && MySQL51.isOpen() && !d1->refusal() && !d2->refusal())
        openJournal();
}

// A new entry is not sent again after a failure, not even a lost link: the journal, read
// again at the next action, shows whether it was stored.
void TMainForm::addbtnClick()
{
    SQLQuery1.append();
    SQLQuery1.post();
    try {
        SQLQuery1.applyUpdates();
    } catch (...) {
        SQLQuery1.cancelUpdates();
        throw;
    }
    openJournal();
}

void TMainForm::DBGrid1EditingDone()
{
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        return;
    SQLQuery1.edit();
    SQLQuery1.post();
    const QVariant key = SQLQuery1.field(QStringLiteral("pkey")).value();
    if (key.isNull()) {
        SQLQuery1.cancelUpdates();
        return;
    }
    vtl::applyOrTakeBack(SQLQuery1, DBGrid1->selectedTitle(windowTitle()));
    SQLQuery1.locate(QStringLiteral("pkey"), key);
    DBGrid1->selectRow(SQLQuery1.recNo());
}

// A pick needs an entry to change; without one the list is not offered.
void TMainForm::DBGrid1DblClick(int column)
{
    // By the column's field: its title is translated.
    const QString field = DBGrid1->column(column).field;
    const bool item = field == QLatin1String("name");
    if ((!item && field != QLatin1String("name_tippay")) || !SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        return;
    // A row the grid appended (Down on the last row) is no entry yet: it goes, and so the
    // grid shows only what is stored.
    if (SQLQuery1.field(QStringLiteral("pkey")).isNull()) {
        SQLQuery1.cancelUpdates();
        return;
    }
    if (!SearchForm->pick(QString::fromLatin1(item ? itemPickSql : paymentPickSql)) || SearchForm->SQLQuery1.isEmpty())
        return;
    SQLQuery1.edit();
    SQLQuery1.field(QString::fromLatin1(item ? "id" : "kod_tippay")).setValue(SearchForm->kod().toLongLong());
    SQLQuery1.field(QString::fromLatin1(item ? "name" : "name_tippay")).setValue(SearchForm->name());
    SQLQuery1.post();
    vtl::applyOrTakeBack(SQLQuery1, DBGrid1->selectedTitle(windowTitle()));
}

void TMainForm::delbtnClick()
{
    if (!registers::confirmDelete(lang != QLatin1String("en"), this) || !SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        return;
    SQLQuery1.remove();
    vtl::applyOrTakeBack(SQLQuery1, windowTitle());
}

} // namespace expenses
