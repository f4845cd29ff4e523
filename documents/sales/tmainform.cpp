#include "documents/sales/tmainform.h"

#include "common/widgets/dbgrid.h"
#include "common/widgets/gridcolumns.h"
#include "documents/document/rules.h"

#include <QApplication>
#include <QDir>

namespace sales {

using vtl::widgets::column;
using vtl::widgets::hiddenColumn;

namespace {

const char *const linesSql =
    "select vtl_sales_det.pkey, vtl_sales_det.id as kod, vtl_items.name as sname, vtl_sales_det.name as name, "
    "vtl_sales_det.quantity as kol, vtl_sales_det.price as cena_r, vtl_sales_det.disc_per as to_pr, "
    "vtl_sales_det.num as nomer, vtl_sales_det.typ as tip, vtl_sales_det.vat_per as dds, vtl_measures.name as m_ed "
    "from vtl_sales_det,vtl_items,vtl_measures where vtl_items.measure=vtl_measures.id "
    "and vtl_sales_det.id=vtl_items.id and vtl_sales_det.typ=:TIP and vtl_sales_det.num=:NOMER order by pkey desc";

const char *const headerSql =
    "select vtl_cp.id as kod_kl, vtl_cp.name as klname, vtl_company.vat as dds, vtl_sales_mast.total as sumapl, "
    "vtl_type_pay.id as tippaykod, vtl_type_pay.name as tippayname, "
    "DATEDIFF(vtl_sales_mast.dat_cash,vtl_sales_mast.dat) as dni, vtl_sales_mast.dat_cash, "
    "vtl_sales_mast.num as nomer, vtl_sales_mast.typ as tip, vtl_sales_mast.dat, vtl_sales_mast.remark, "
    "vtl_sales_mast.remark_vat as dds_remark, vtl_sales_mast.tim as tim, vtl_users.name as dilar, "
    "vtl_users.id as dilarkod, @user as userkod from vtl_company,vtl_sales_mast,vtl_cp,vtl_type_pay,vtl_users "
    "where vtl_sales_mast.id_cp=vtl_cp.id and vtl_sales_mast.type_pay=vtl_type_pay.id "
    "and vtl_sales_mast.usr=vtl_users.id and vtl_sales_mast.num= :NOMER and vtl_sales_mast.typ= :TIP";

const char *const headerUpdateSql =
    "update vtl_sales_mast set type_pay=:tippaykod, remark=:remark, remark_vat=:dds_remark, "
    "dat_cash=if(dat_cash<> :dat_cash,:DAT_CASH,dat+interval :DNI day) where num=:NOMER and typ=:TIP";

// The application icon of a variant, from the program folder; a file that cannot be
// read leaves the default.
void loadIcon(const QString &file)
{
    const QIcon icon(QDir(QCoreApplication::applicationDirPath()).filePath(file));
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        QApplication::setWindowIcon(icon);
}

void hideColumns(vtl::widgets::DBGrid *grid, const QStringList &fields)
{
    for (const QString &field : fields) {
        vtl::widgets::DBGridColumn definition = grid->column(grid->columnOfField(field));
        definition.visible = false;
        grid->setColumn(grid->columnOfField(field), definition);
    }
}

} // namespace

TMainForm::TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent)
    : document::TMainForm({.documents = vtl::TDokumentiForm::Module::Sales,
                           .headerTable = QStringLiteral("vtl_sales_mast"),
                           .typeTable = QStringLiteral("vtl_type_sales"),
                           .helpPage = QStringLiteral("invoice.html"),
                           .firstNumber = QStringLiteral("1"),
                           .vatRemark = true},
                          lang, arguments, parent)
{
    auto *boxes = new QWidget;
    ui.setupUi(boxes);
    placeBoxes(boxes, ui.nomer, ui.dat, ui.klient, ui.klname);
    addTools({ui.del}, ToolButton2);
    addTools({ui.PickListBtn, ui.renewbtn, ui.Convert}, help);
    setWindowTitle(QStringLiteral("Invoice"));
    connect(ui.PickListBtn, &QAction::triggered, this, [this] { handle([this] { PickListBtnClick(); }); });

    SQLQuery1.setSql(QString::fromLatin1(linesSql));
    DBGrid1->setColumns({hiddenColumn(QStringLiteral("pkey")),
                         column(QStringLiteral("Id"), QStringLiteral("kod"), 70),
                         column(QStringLiteral("Description"), QStringLiteral("sname"), 300),
                         column(QStringLiteral("Changed Description"), QStringLiteral("name"), 300),
                         column(QStringLiteral("Measure"), QStringLiteral("m_ed"), 80),
                         column(QStringLiteral("Quantity"), QStringLiteral("kol"), 100, QStringLiteral("0.000")),
                         column(QStringLiteral("Price"), QStringLiteral("cena_r"), 100, QStringLiteral("0.00")),
                         column(QStringLiteral("Disc%"), QStringLiteral("to_pr"), 80, QStringLiteral("0.0")),
                         column(QStringLiteral("VAT%"), QStringLiteral("dds"), 70),
                         hiddenColumn(QStringLiteral("nomer")),
                         hiddenColumn(QStringLiteral("tip"))});
    SQLQuery2.setSql(QString::fromLatin1(headerSql));
    SQLQuery2.setUpdateSql(QString::fromLatin1(headerUpdateSql));
    start();
}

void TMainForm::startupCaption()
{
    // The long name "typ" beside the skeleton's "tip" is deliberate: both spellings reach these programs.
    if (option(u't', QStringLiteral("typ")) == QLatin1String("4"))
        setWindowTitle(ui.captReceipt->text());
    const QString variant = option(u'y', QStringLiteral("type"));
    if (variant == QLatin1String("prof")) {
        startProformaMode();
        ui.Convert->setVisible(true);
        loadIcon(QStringLiteral("prof.ico"));
    } else if (variant == QLatin1String("loss")) {
        startWastageMode();
    }
}

// Wastage writes goods off stock: no customer, no price, no payment.
void TMainForm::startWastageMode()
{
    setWindowTitle(ui.captWastage->text());
    loadIcon(QStringLiteral("loss.ico"));
    for (QWidget *control : std::initializer_list<QWidget *>{ui.dds, ui.Label1, ui.klient, ui.StaticText3, ui.cena_r,
                                                              ui.cenalbl, ui.to_pr, ui.toprlbl})
        control->hide();
    ui.renewbtn->setVisible(false);
    ui.PickListBtn->setVisible(false);
    ui.klient->setText(QStringLiteral("0"));
    hideColumns(DBGrid1, {QStringLiteral("cena_r"), QStringLiteral("to_pr"), QStringLiteral("dds")});
    hideColumns(DBGrid2, {QStringLiteral("tippayname"), QStringLiteral("dni"), QStringLiteral("dat_cash"),
                          QStringLiteral("dds_remark")});
}

void TMainForm::afterFirstProposal()
{
    const QString number = option(u'n', QStringLiteral("number"));
    if (number.isEmpty())
        return;
    nomer->setText(number);
    SQLQuery1.close();
    SQLQuery1.open();
}

void TMainForm::layOutRows()
{
    document::layOutRow({{ui.StaticText1}, {ui.nomer, 5}, {ui.StaticText2, 10}, {ui.dat, 5}, {ui.Label1, 10},
                         {ui.dds, 5}, {ui.StaticText3, 10}, {ui.klient, 5}, {ui.klname, 10}});
    QList<document::RowItem> item{{ui.kodlbl}, {ui.kod, 5}, {ui.sname, 5}, {ui.kollbl, 10}, {ui.kol, 5}};
    if (!ui.to_pr->isHidden())
        item.append({{ui.cenalbl, 10}, {ui.cena_r, 5}, {ui.toprlbl, 10}, {ui.to_pr, 5}});
    item.append({ui.Addbtn, 10});
    document::layOutRow(item);
}

void TMainForm::beforeNumbering()
{
    SQLQuery3.setSql(QStringLiteral(" select vtl_company.vat as dds from vtl_company"));
    SQLQuery3.open();
    ui.dds->setText(SQLQuery3.field(QStringLiteral("dds")).toString());
}

QWidget *TMainForm::newdokFocus() const
{
    return ui.klient->isHidden() ? nullptr : ui.klient;
}

// With no lines at all the Summary grid keeps what was typed.
void TMainForm::DBGrid2EditingDone()
{
    if (SQLQuery1.isOpen() && !SQLQuery1.isEmpty())
        document::TMainForm::DBGrid2EditingDone();
}

qint64 TMainForm::printReportId() const
{
    return proforma() ? document::prefixedReportId(4, tip) : tip;
}

void TMainForm::PickListBtnClick()
{
    if (const std::optional<QString> printline = printlineFor(document::prefixedReportId(5, tip)))
        handOff(*printline);
}

} // namespace sales
