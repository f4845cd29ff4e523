#include "common/dialogs/tdokumentiform.h"

#include "common/proforma.h"
#include "common/siteaddresses.h"
#include "common/seams/desktop.h"
#include "common/seams/dialogrunner.h"
#include "common/seams/guarded.h"
#include "common/widgets/dbgrid.h"
#include "ui_tdokumentiform.h"

#include <algorithm>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QStyle>

namespace vtl {

using vtl::widgets::DBGridColumn;

namespace {

// %1 the header table, %2 its type table, %3 a further condition, %4 the table of the headers
// the filter text found and %5 its join, both empty when every header is read. The headers
// come first, read along their key (number, type; newest first, backwards from the oldest for
// the last page), so the list needs no sort of its own however many there are and each page
// starts next to the last header shown; the names are then looked up by key (the type table's
// named: with its few rows the server would rather buffer them, and the join buffer loses the
// headers' order, so every header is sorted).
const char *const documentsSelect =
    "select straight_join %1.num as nomer, %2.name as tfp, vtl_cp.name, %1.dat, %1.total as sumapl, "
    "vtl_users.name as dilar, %1.typ as tip from %4%1,vtl_cp,%2 force index (primary),vtl_users where %5%3vtl_cp.id=%1.id_cp and "
    "%1.typ=%2.id and %1.usr=vtl_users.id and (vtl_cp.name like :FILTER or "
    "vtl_users.name like :FILTER or %1.dat like :FILTER) and {keys}";

// The headers of %1 that a filter text can find: those of the counterparties and of the users
// whose name matches it, and of the days whose date does, each reached through the headers' key
// on them. A date is digits and dashes, so a text with a letter matches none (:DAYS is 0).
const char *const foundSources[] = {
    "select %1.num as found_num, %1.typ as found_typ from vtl_cp straight_join %1 on %1.id_cp=vtl_cp.id "
    "where vtl_cp.name like :FILTER",
    "select %1.num, %1.typ from vtl_users straight_join %1 on %1.usr=vtl_users.id where vtl_users.name like :FILTER",
    "select %1.num, %1.typ from (select distinct dat from %1) as vtl_days straight_join %1 on %1.dat=vtl_days.dat "
    "where :DAYS=1 and vtl_days.dat like :FILTER",
};

// Up to this many headers found, they are sorted faster than the headers in the list's order
// are read until a page holds the ones that match.
constexpr int foundMost = 30 * vtl::widgets::pageRows;

struct DocumentTables
{
    QString header, types, condition;
};

DocumentTables documentTables(TDokumentiForm::Module module)
{
    using Module = TDokumentiForm::Module;
    switch (module) {
    case Module::Receipt:
    case Module::ReceiptFix:
        return {QStringLiteral("vtl_del_mast"), QStringLiteral("vtl_type_del"), QStringLiteral("vtl_del_mast.num>0 and ")};
    case Module::Sales:
    case Module::SalesFix:
        return {QStringLiteral("vtl_sales_mast"), QStringLiteral("vtl_type_sales"), QString()};
    case Module::Protocol:
        return {QStringLiteral("vtl_protocol_mast"), QStringLiteral("vtl_type_protocol"), QString()};
    }
    return {};
}

QStringList foundSelects(const QString &header)
{
    QStringList selects;
    for (const char *source : foundSources)
        selects.append(QString::fromLatin1(source).arg(header));
    return selects;
}

// How many headers the text finds, counted up to foundMost from each source.
QString foundCountStatement(const QString &header)
{
    QStringList counts;
    for (const QString &select : foundSelects(header))
        counts.append(vtl::db::countUpToMost(select));
    return QStringLiteral("select ") + counts.join(QStringLiteral(" + "));
}

const char *const salesLinesSelect =
    "select vtl_items.id as kod, vtl_items.name, vtl_sales_det.quantity as kol, "
    "vtl_sales_det.price as cena_r, vtl_sales_det.disc_per as to_pr, vtl_sales_det.vat_per as dds "
    "from vtl_sales_det,vtl_items where vtl_sales_det.id=vtl_items.id and vtl_sales_det.typ= :TIP "
    "and vtl_sales_det.num= :NOMER order by name desc";

// The counterparty column's cream background.
const QColor cream{255, 251, 240};

} // namespace

vtl::db::KeyedSelect documentsStatement(TDokumentiForm::Module module, DocumentsRoute route)
{
    const DocumentTables t = documentTables(module);
    QString found, join;
    if (route == DocumentsRoute::Found) {
        found = u'(' + foundSelects(t.header).join(QStringLiteral(" union ")) + QStringLiteral(") as vtl_found,");
        join = QStringLiteral("%1.num=vtl_found.found_num and %1.typ=vtl_found.found_typ and ").arg(t.header);
    }
    return vtl::db::keyedSelect(QString::fromLatin1(documentsSelect).arg(t.header, t.types, t.condition, found, join),
                                {{t.header + QStringLiteral(".num"), QStringLiteral("nomer"), true},
                                 {t.header + QStringLiteral(".typ"), QStringLiteral("tip"), true}});
}

DocumentsFilter documentsFilter(vtl::db::Connection &db, TDokumentiForm::Module module, const QString &text,
                                const std::function<QString(QString)> &tables)
{
    const bool days = std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
    DocumentsFilter filter{.params = {{QStringLiteral("FILTER"), QString(u'%' + text + u'%')},
                                      {QStringLiteral("DAYS"), days ? 1 : 0}}};
    // Every header matches an empty text: the list's order serves it at once.
    if (text.isEmpty())
        return filter;
    vtl::db::Params count = filter.params;
    count.insert(QStringLiteral("MOST"), foundMost);
    const QString statement = foundCountStatement(documentTables(module).header);
    if (db.selectValue(tables ? tables(statement) : statement, count).toInt() < foundMost)
        filter.route = DocumentsRoute::Found;
    return filter;
}

TDokumentiForm::TDokumentiForm(vtl::db::Connection &MySQL51, const Setup &setup, QWidget *parent)
    : QDialog(parent), SQLQuery1(&MySQL51), SQLQuery2(&MySQL51), ui(std::make_unique<Ui::TDokumentiForm>()),
      m_setup(setup)
{
    ui->setupUi(this);
    ToolButton7 = ui->ToolButton7;
    ToolButton8 = ui->ToolButton8;
    ToolButton2 = ui->ToolButton2;
    GroupBox6 = ui->GroupBox6;
    filter1 = ui->filter1;
    DBGrid1 = ui->DBGrid1;
    ToolButton7->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ToolButton8->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ToolButton2->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    if (setup.module == Module::Receipt)
        setWindowTitle(QStringLiteral("Warehouse receipts"));

    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumns({
        DBGridColumn{.title = QStringLiteral("Number"), .field = QStringLiteral("nomer"), .width = 70},
        DBGridColumn{.title = QStringLiteral("Counterparty"), .field = QStringLiteral("name"), .width = 240, .color = cream},
        DBGridColumn{.title = QStringLiteral("Type"), .field = QStringLiteral("tfp"), .width = 190},
        DBGridColumn{.title = QStringLiteral("Date"), .field = QStringLiteral("dat"), .width = 90},
        DBGridColumn{.title = QStringLiteral("Total Value"), .field = QStringLiteral("sumapl"), .width = 100,
                     .displayFormat = QStringLiteral("0.00")},
        DBGridColumn{.title = QStringLiteral("Creator"), .field = QStringLiteral("dilar"), .width = 140},
    });
    DBGrid1->setQuery(&SQLQuery1);

    SQLQuery1.setPaging(vtl::widgets::pageRows);
    SQLQuery1.addBeforeOpen([this](vtl::db::Query &) { SQLQuery1BeforeOpen(); });
    if (setup.module == Module::Sales)
        createLinesPanel();

    connect(filter1, &QLineEdit::textChanged, this, &TDokumentiForm::filter1Change);
    connect(ToolButton7, &QToolButton::clicked, this, &TDokumentiForm::ToolButton7Click);
    connect(ToolButton8, &QToolButton::clicked, this, &TDokumentiForm::ToolButton8Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TDokumentiForm::ToolButton2Click);
    connect(DBGrid1, &vtl::widgets::DBGrid::cellDoubleClicked, this, &TDokumentiForm::ToolButton7Click);
    filter1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

TDokumentiForm::~TDokumentiForm()
{
    // The grids outlive the queries they show (children go after members).
    DBGrid1->setQuery(nullptr);
    if (DBGrid2)
        DBGrid2->setQuery(nullptr);
}

void TDokumentiForm::createLinesPanel()
{
    // The lines panel widens the dialog, within what a 1280-pixel-wide screen shows.
    resize(std::min(width() + 400, 1240), height());
    DBGrid2 = new vtl::widgets::DBGrid(ui->panels);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    const QColor editable = vtl::widgets::editableTint;
    DBGrid2->setColumns({
        DBGridColumn{.title = QStringLiteral("Description"), .field = QStringLiteral("name"), .width = 200, .readOnly = true},
        DBGridColumn{.title = QStringLiteral("Quantity"), .field = QStringLiteral("kol"), .width = 80,
                     .displayFormat = QStringLiteral("0.00"), .color = editable},
        DBGridColumn{.title = QStringLiteral("Price"), .field = QStringLiteral("cena_r"), .width = 80,
                     .displayFormat = QStringLiteral("0.00"), .color = editable},
        DBGridColumn{.title = QStringLiteral("Disc%"), .field = QStringLiteral("to_pr"), .width = 70,
                     .displayFormat = QStringLiteral("0.00"), .color = editable},
        DBGridColumn{.field = QStringLiteral("dds"), .visible = false},
    });
    DBGrid2->setQuery(&SQLQuery2);
    DBGrid2->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui->panels->setStretchFactor(0, 3);
    ui->panels->setStretchFactor(1, 2);
    ui->panels->setSizes({840, 450});

    SQLQuery2.setSql(QString::fromLatin1(salesLinesSelect));
    SQLQuery2.addBeforeOpen([this](vtl::db::Query &) { SQLQuery2BeforeOpen(); });
    SQLQuery1.addAfterScroll([this](vtl::db::Query &) { SQLQuery1AfterScroll(); });
    // A list without rows moves no cursor; its lines panel empties all the same.
    SQLQuery1.addAfterOpen([this](vtl::db::Query &query) {
        if (query.isEmpty())
            SQLQuery1AfterScroll();
    });
    connect(DBGrid2, &vtl::widgets::DBGrid::editingDone, this, &TDokumentiForm::DBGrid2EditingDone);
}

bool TDokumentiForm::choose()
{
    vtl::execDialog(*this);
    return Tag == 1;
}

QString TDokumentiForm::nomer()
{
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        return {};
    return SQLQuery1.field(QStringLiteral("nomer")).toString();
}

bool TDokumentiForm::listsProforma() const
{
    return m_setup.proforma && (m_setup.module == Module::Sales || m_setup.module == Module::SalesFix);
}

void TDokumentiForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TDokumentiForm::FormShow()
{
    if (listsProforma() && DBGrid2)
        SQLQuery2.setSql(vtl::proformaTables(SQLQuery2.sql()));
    Tag = 0;
    filter1->setFocus(Qt::OtherFocusReason);
    vtl::guarded(this, [this] {
        SQLQuery1.close();
        SQLQuery1.open();
    });
}

// The statements follow the route that serves the typed text, the backward one too, so that
// Ctrl+End and the gap read the same rows; both routes give the same rows.
void TDokumentiForm::SQLQuery1BeforeOpen()
{
    const auto tables = [this](QString statement) {
        return listsProforma() ? vtl::proformaTables(std::move(statement)) : statement;
    };
    const DocumentsFilter filter = documentsFilter(*SQLQuery1.connection(), m_setup.module, filter1->text(), tables);
    vtl::db::KeyedSelect documents = documentsStatement(m_setup.module, filter.route);
    documents.forward = tables(documents.forward);
    documents.backward = tables(documents.backward);
    SQLQuery1.setKeyedSql(documents);
    for (auto it = filter.params.begin(); it != filter.params.end(); ++it)
        SQLQuery1.setParam(it.key(), it.value());
}

void TDokumentiForm::SQLQuery1AfterScroll()
{
    vtl::guarded(this, [this] {
        SQLQuery2.close();
        SQLQuery2.open();
    });
}

void TDokumentiForm::SQLQuery2BeforeOpen()
{
    SQLQuery2.setParam(QStringLiteral("TIP"), m_setup.tip);
    const bool onDocument = SQLQuery1.isOpen() && !SQLQuery1.isEmpty();
    SQLQuery2.setParam(QStringLiteral("NOMER"), onDocument ? SQLQuery1.field(QStringLiteral("nomer")).value() : QVariant());
}

void TDokumentiForm::filter1Change()
{
    if (!isVisible())
        return;
    vtl::guarded(this, [this] {
        SQLQuery1.close();
        SQLQuery1.open();
    });
}

void TDokumentiForm::DBGrid2EditingDone()
{
    // The changed line stays in the dialog's rows only; a row the grid appended has
    // no item and is no line to copy.
    vtl::guarded(this, [this] {
        if (SQLQuery2.field(QStringLiteral("kod")).isNull())
            SQLQuery2.cancel();
        else
            SQLQuery2.post();
    });
}

void TDokumentiForm::commitLineEdit()
{
    // Select is a tool button that takes no focus: a cell still being typed in is
    // finished first, so the lines hold what the user sees.
    if (DBGrid2 && DBGrid2->isAncestorOf(QApplication::focusWidget()))
        DBGrid2->setFocus(Qt::OtherFocusReason);
}

void TDokumentiForm::ToolButton7Click()
{
    commitLineEdit();
    Tag = 1;
    accept();
}

void TDokumentiForm::ToolButton8Click()
{
    Tag = 0;
    reject();
}

void TDokumentiForm::ToolButton2Click()
{
    vtl::openUrl(helpUrl(m_setup.lang, QStringLiteral("search.html")), m_setup.lang, this);
}

bool TDokumentiForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the filter or the list chooses the current document.
    if (event->type() == QEvent::KeyPress && (watched == filter1 || watched == DBGrid1)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ToolButton7Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vtl
