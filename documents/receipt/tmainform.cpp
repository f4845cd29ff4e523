/*
 * Sets up the warehouse receipt window on document::TMainForm: receipt lines from vtl_del_det with
 * item, quantity, prices, percentages and batch data in DBGrid1, and a vtl_del_mast header in
 * SQLQuery2. checkStockTriggers is given to the base window as its database check, and a finding
 * ends start-up. The counterparty and item lookups feed the header and new-line fields, and
 * connectLineEntry wires the price calculators, the add button and the grid. The row layout, the
 * reset after a number is proposed and the header fill are overrides that the base window calls.
 */
#include "documents/receipt/tmainform.h"

#include "common/widgets/dbgrid.h"
#include "common/widgets/gridcolumns.h"
#include "documents/document/rules.h"
#include "documents/receipt/stocktriggers.h"


namespace receipt {

using document::RowItem;
using vtl::widgets::column;
using vtl::widgets::hiddenColumn;

namespace {

// Lines are listed newest first by pkey, joined to vtl_items for the name; the aliases are the
// grid fields and match the new-line field names.
const char *const linesSql =
    "select vtl_del_det.pkey, vtl_del_det.id as kod, vtl_items.name as sname, vtl_del_det.quantity as kol, "
    "vtl_del_det.price_pur as cena_d, vtl_del_det.disc_per as to_pr, vtl_del_det.price_dis as cena_p, "
    "vtl_del_det.oc_per as tn_pr, vtl_del_det.price_sal as cena_r, vtl_del_det.vat_per as dds, "
    "vtl_del_det.exp_date as srok_god, vtl_del_det.serial as sert_n, vtl_del_det.p_n as partida, "
    "vtl_del_det.num as nomer, vtl_del_det.typ as tip from vtl_del_det, vtl_items "
    "where vtl_del_det.id=vtl_items.id and vtl_del_det.typ=:TIP and vtl_del_det.num=:NOMER order by pkey desc";

// MySQL assigns left to right, so vat uses the price_dis and vat_per just written, e.g. 170 at 20
// gives 34.
const char *const lineUpdateSql =
    "update vtl_del_det set price_pur=:cena_d, disc_per=:to_pr, price_dis=:cena_p, quantity=:KOL, price_sal=:cena_r, "
    "oc_per=:tn_pr, vat_per=:DDS, exp_date=:srok_god, serial=:sert_n, p_n=:partida, vat=(price_dis)*vat_per/100 "
    "where pkey=:PKEY";

// The header also returns the invoice date and number as dat_f and nomer_f, the user's id, and the
// session's @user as userkod.
const char *const headerSql =
    "select vtl_cp.id as kod_kl, vtl_cp.name as klname, vtl_company.vat as dds, vtl_del_mast.total as sumapl, "
    "vtl_type_pay.id as tippaykod, vtl_type_pay.name as tippayname, "
    "DATEDIFF(vtl_del_mast.dat_cash,vtl_del_mast.dat) as dni, vtl_del_mast.dat_cash, vtl_del_mast.num as nomer, "
    "vtl_del_mast.typ as tip, vtl_del_mast.dat, vtl_del_mast.remark, vtl_del_mast.tim, vtl_del_mast.dat_i as dat_f, "
    "vtl_del_mast.num_i as nomer_f, vtl_users.name as dilar, vtl_users.id as dilarkod, @user as userkod "
    "from vtl_company,vtl_del_mast,vtl_cp,vtl_type_pay,vtl_users "
    "where vtl_del_mast.id_cp=vtl_cp.id and vtl_del_mast.type_pay=vtl_type_pay.id and vtl_del_mast.usr=vtl_users.id "
    "and vtl_del_mast.num= :NOMER and vtl_del_mast.typ= :TIP";

// The total is written only when it was typed: the one read at the last reopen would undo
// the lines other clerks added since.
const char *const headerUpdateSql =
    "update vtl_del_mast set type_pay=:tippaykod,remark=:REMARK,total=if(:SUMAPL<=>:OLD_SUMAPL,total,:SUMAPL), "
    "dat_cash=if(dat_cash<> :dat_cash,:DAT_CASH,dat+interval :DNI day) where num=:NOMER and typ=:TIP";

} // namespace

// An empty first number, and a total that can be typed, which headerUpdateSql writes only when it
// changed.
TMainForm::TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent)
    : document::TMainForm({.documents = vtl::TDokumentiForm::Module::Receipt,
                           .headerTable = QStringLiteral("vtl_del_mast"),
                           .typeTable = QStringLiteral("vtl_type_del"),
                           .helpPage = QStringLiteral("receipt.html"),
                           .firstNumber = QString(),
                           .totalEditable = true,
                           // Receipt lines written under wrong stock triggers would carry wrong
                           // stock and totals: a finding ends the start-up, so the window opens
                           // without a document or a user.
                           .databaseCheck = checkStockTriggers},
                          lang, arguments, parent)
{
    auto *boxes = new QWidget;
    ui.setupUi(boxes);
    placeBoxes(boxes, ui.nomer, ui.dat, ui.klient, ui.klname);
    counterparty = new document::CounterpartyLookup(*this, ui.klient, ui.klname, ui.kod,
                                                    document::CounterpartyLookup::Rules::receipt());
    // The item lookup is given kod, sname and kol with receipt's rules.
    item = new document::ItemLookup(*this, ui.kod, ui.sname, ui.kol, document::ItemLookup::Rules::receipt());
    addTools({ui.del}, ToolButton2);
    setDeniedNotice(ui.deniedlbl);
    ToolButton3->setObjectName(QStringLiteral("previewbtn"));
    setWindowTitle(QStringLiteral("Warehouse receipt"));

    SQLQuery1.setSql(QString::fromLatin1(linesSql));
    const bool editable = true;
    // Column 0 is the hidden pkey; the id and description are not editable, and every other
    // visible column is, with edits written by lineUpdateSql.
    DBGrid1->setColumns({hiddenColumn(QStringLiteral("pkey")),
                         column(QStringLiteral("Id"), QStringLiteral("kod"), 70),
                         column(QStringLiteral("Description"), QStringLiteral("sname"), 260),
                         column(QStringLiteral("Quantity"), QStringLiteral("kol"), 90, QStringLiteral("0.000"), editable),
                         column(QStringLiteral("Purchase Price"), QStringLiteral("cena_d"), 120, QStringLiteral("0.00"), editable),
                         column(QStringLiteral("Disc%"), QStringLiteral("to_pr"), 70, QStringLiteral("0.0"), editable),
                         column(QStringLiteral("Discounted Price"), QStringLiteral("cena_p"), 130, QStringLiteral("0.00"), editable),
                         column(QStringLiteral("Overcharge%"), QStringLiteral("tn_pr"), 100, QStringLiteral("0.0"), editable),
                         column(QStringLiteral("Sales Price"), QStringLiteral("cena_r"), 120, QStringLiteral("0.00"), editable),
                         column(QStringLiteral("VAT%"), QStringLiteral("dds"), 60, {}, editable),
                         column(QStringLiteral("Exp. Date"), QStringLiteral("srok_god"), 100, {}, editable),
                         column(QStringLiteral("Serial"), QStringLiteral("sert_n"), 110, {}, editable),
                         column(QStringLiteral("P/N"), QStringLiteral("partida"), 110, {}, editable),
                         hiddenColumn(QStringLiteral("nomer")),
                         hiddenColumn(QStringLiteral("tip"))});
    SQLQuery1.setUpdateSql(QString::fromLatin1(lineUpdateSql));
    SQLQuery1.setDeleteSql(QStringLiteral("delete from vtl_del_det where pkey=:PKEY"));
    SQLQuery2.setSql(QString::fromLatin1(headerSql));
    SQLQuery2.setUpdateSql(QString::fromLatin1(headerUpdateSql));
    // The line entry and grid are wired before start() is called.
    connectLineEntry();
    start();
}

void TMainForm::layOutRows()
{
    // Four rows: the header, the invoice number and date, the item and its batch data, then the
    // quantity and the price chain ending in Addbtn.
    document::layOutRow({{ui.numberlbl}, {ui.nomer, 5}, {ui.datelbl, 10}, {ui.dat, 5}, {ui.vatlbl, 10}, {ui.dds, 5},
                         {ui.cplbl, 10}, {ui.klient, 5}, {ui.klname, 10}});
    document::layOutRow({{ui.numberlbl1}, {ui.nomer_f, 5}, {ui.datelbl1, 10}, {ui.dat_f, 5}});
    document::layOutRow({{ui.kodlbl}, {ui.kod, 5}, {ui.sname, 5}, {ui.explbl, 10}, {ui.srok_god, 5},
                         {ui.seriallbl, 10}, {ui.sert_n, 5}, {ui.partlbl, 10}, {ui.partida, 5}});
    document::layOutRow({{ui.kollbl}, {ui.kol, 5}, {ui.cenalbl, 10}, {ui.cena_d, 5}, {ui.toprlbl, 10}, {ui.to_pr, 5},
                         {ui.cenalbl1, 10}, {ui.cena_p, 5}, {ui.toprlbl1, 10}, {ui.tn_pr, 5}, {ui.cenalbl2, 10},
                         {ui.cena_r, 5}, {ui.Addbtn, 10}});
}

void TMainForm::afterProposal()
{
    // After a number is proposed, the invoice and expiry dates are cleared and the invoice number
    // gets the same 0 that recfin puts into an empty one.
    ui.dat_f->clear();
    ui.srok_god->clear();
    ui.nomer_f->setText(QStringLiteral("0"));
}

bool TMainForm::mayReopenLines() const
{
    // Lines reopen only for a whole number above 0, e.g. an empty field, "0" or "-3" keeps them
    // closed.
    const std::optional<qint64> number = document::wholeNumber(nomer->text());
    return number && *number > 0;
}

void TMainForm::SQLQuery2AfterOpen()
{
    // After each header open, the counterparty, date and invoice fields are filled from the named
    // header fields.
    fillHeaderBox({{klient, QStringLiteral("kod_kl")},
                   {klname, QStringLiteral("klname")},
                   {dat, QStringLiteral("dat")},
                   {ui.dat_f, QStringLiteral("dat_f")},
                   {ui.nomer_f, QStringLiteral("nomer_f")}});
}

} // namespace receipt
