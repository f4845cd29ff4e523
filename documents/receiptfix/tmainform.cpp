/*
 * Builds the warehouse receipt correction window on the shared correction form. The lines grid
 * lists the lines of the corrected receipt, with this correction's quantity beside each one, and
 * an edited line is written back through a stored routine call. The header query and its update
 * work on the correction's own row in vtl_del_mast. The constructor sets every query and grid
 * column before it calls start(), and documentShown decides from the header alone.
 */
#include "documents/receiptfix/tmainform.h"

#include "common/widgets/dbgrid.h"
#include "common/widgets/gridcolumns.h"

namespace receiptfix {

using vtl::widgets::column;
using vtl::widgets::hiddenColumn;

namespace {

// The lines of the corrected receipt: its number and a type of the correction's series other
// than the correction's own.
const char *const linesSql =
    "select @pkeydok:=vtl_del_det.pkey as pkeydok, @pkeykor:=ifnull(dost_kor.pkey,0) as pkeykor, "
    "vtl_items.id as kod, vtl_items.name, vtl_del_det.num as nomer, :NOMER as nomerkor, "
    "vtl_del_det.quantity as kol, vtl_del_det.price_pur as cena_d, vtl_del_det.disc_per as to_pr, "
    "vtl_del_det.price_dis as cena_p, vtl_del_det.oc_per as tn_pr, vtl_del_det.price_sal as cena_r, "
    "vtl_del_det.vat as dds, vtl_del_det.quantity_rem as ostatuk, abs(ifnull(dost_kor.quantity,0)) as Korekciq, "
    "vtl_del_det.exp_date as srok_god, vtl_del_det.serial as sert_n, vtl_del_det.p_n as partida, :TIP as tip, "
    "vtl_del_mast.id_cp as kod_do, vtl_cp.name as klname "
    "from (vtl_del_det, vtl_items, vtl_del_mast, vtl_cp) "
    "left join vtl_del_det as dost_kor on dost_kor.num_c=vtl_del_det.pkey "
    "and dost_kor.num= :NOMER and dost_kor.typ= :TIP "
    "where vtl_del_det.num= :NOMERDOK and vtl_items.id=vtl_del_det.id "
    "and vtl_del_mast.num=vtl_del_det.num and vtl_del_mast.typ=vtl_del_det.typ "
    "and vtl_del_mast.typ in (select corrected.id from vtl_type_del corrected, vtl_type_del correction "
    "where correction.id= :TIP and corrected.series=correction.series and corrected.id<>correction.id) "
    "and vtl_cp.id=vtl_del_mast.id_cp "
    "group by vtl_del_det.pkey,2";

// The grid's update: the correction of one line, always 0 or negative.
const char *const correctionCall =
    "call vtl_del_cor( :PKEYKOR, :PKEYDOK , :NOMER ,abs( :KOREKCIQ )*-1, :TIP, :NOMERKOR, :KOD_DO , @result)";

// The correction's own header, selected by its number and type. nomerkor is the header's num_c,
// and dni is the number of days between the cash date and the document date.
const char *const headerSql =
    "select vtl_cp.id as kod_do, vtl_cp.name as klname, vtl_del_mast.total as sumapl, vtl_type_pay.id as tippaykod, "
    "vtl_type_pay.name as tippayname, DATEDIFF(vtl_del_mast.dat_cash,vtl_del_mast.dat) as dni, vtl_del_mast.dat_cash, "
    "vtl_del_mast.num as nomer, vtl_del_mast.typ as tip, vtl_del_mast.dat, vtl_del_mast.remark, "
    "vtl_del_mast.tim as tim, vtl_users.name as dilar, vtl_del_mast.num_c as nomerkor, vtl_users.id as dilarkod, "
    "@user as userkod from vtl_del_mast,vtl_cp,vtl_type_pay,vtl_users "
    "where vtl_del_mast.id_cp=vtl_cp.id and vtl_del_mast.type_pay=vtl_type_pay.id and vtl_del_mast.usr=vtl_users.id "
    "and vtl_del_mast.num= :NOMER and vtl_del_mast.typ= :TIP";

// When the stored cash date differs from the bound :dat_cash, :DAT_CASH is written. Otherwise the
// cash date becomes dat plus :DNI days. For example, with dat on the 1st and DNI 30, an unchanged
// cash date moves to the 31st.
const char *const headerUpdateSql =
    "update vtl_del_mast set type_pay=:tippaykod,remark=:REMARK, "
    "dat_cash=if(dat_cash<> :dat_cash,:DAT_CASH,dat+interval :DNI day) where num=:NOMER and typ=:TIP";

} // namespace

// The shared form gets the header and type tables, kod_do as the counterparty field, an empty
// first number and an editable total. vtl_del_det is passed as the line table.
TMainForm::TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent)
    : document::TCorrectionForm({.documents = vtl::TDokumentiForm::Module::ReceiptFix,
                                 .headerTable = QStringLiteral("vtl_del_mast"),
                                 .typeTable = QStringLiteral("vtl_type_del"),
                                 .helpPage = QStringLiteral("receiptc.html"),
                                 .firstNumber = QString(),
                                 .counterpartyField = QStringLiteral("kod_do"),
                                 .totalEditable = true},
                                QStringLiteral("vtl_del_det"), false, lang, arguments, parent)
{
    // The generated boxes live on a separate widget, which placeBoxes puts into the form with the
    // number, date and counterparty boxes it uses.
    auto *boxes = new QWidget;
    ui.setupUi(boxes);
    placeBoxes(boxes, ui.nomer, ui.dat, ui.klient, ui.klname);
    useNomerdok(ui.nomerdok);
    setDeniedNotice(ui.deniedlbl);
    ToolButton3->setObjectName(QStringLiteral("previewbtn"));
    setWindowTitle(QStringLiteral("Warehouse Receipt Correction"));

    // pkeykor is 0 when this correction has no line yet against a receipt line. Korekciq is shown
    // as a positive amount. Grouping by the receipt line's pkey keeps one row per receipt line.
    SQLQuery1.setSql(QString::fromLatin1(linesSql));
    // Only korekciq is editable. The hidden fields stay in the row because correctionCall binds
    // pkeydok, pkeykor, nomer, nomerkor, tip and kod_do by these names.
    DBGrid1->setColumns({hiddenColumn(QStringLiteral("pkeydok")),
                         hiddenColumn(QStringLiteral("pkeykor")),
                         column(QStringLiteral("Id"), QStringLiteral("kod"), 70),
                         column(QStringLiteral("Changed Description"), QStringLiteral("name"), 260),
                         hiddenColumn(QStringLiteral("nomer")),
                         hiddenColumn(QStringLiteral("nomerkor")),
                         column(QStringLiteral("Quantity"), QStringLiteral("kol"), 90, QStringLiteral("0.000")),
                         column(QStringLiteral("Quantity Left"), QStringLiteral("ostatuk"), 100, QStringLiteral("0.000")),
                         column(QStringLiteral("Correction"), QStringLiteral("korekciq"), 100, QStringLiteral("-0.000"), true),
                         column(QStringLiteral("Purchase Price"), QStringLiteral("cena_d"), 120, QStringLiteral("0.00")),
                         column(QStringLiteral("Disc"), QStringLiteral("to_pr"), 70, QStringLiteral("0.0")),
                         column(QStringLiteral("Discounted Price"), QStringLiteral("cena_p"), 130, QStringLiteral("0.00")),
                         column(QStringLiteral("Overcharge%"), QStringLiteral("tn_pr"), 100, QStringLiteral("0.0")),
                         column(QStringLiteral("Sales Price"), QStringLiteral("cena_r"), 120, QStringLiteral("0.00")),
                         column(QStringLiteral("VAT%"), QStringLiteral("dds"), 70),
                         column(QStringLiteral("Exp Date"), QStringLiteral("srok_god"), 100),
                         column(QStringLiteral("Serial"), QStringLiteral("sert_n"), 110),
                         column(QStringLiteral("P/N"), QStringLiteral("partida"), 110),
                         hiddenColumn(QStringLiteral("tip")),
                         hiddenColumn(QStringLiteral("kod_do"))});
    // The call sends abs(KOREKCIQ)*-1, so typing 5 or -5 both store -5, and an empty value stores
    // 0.
    SQLQuery1.setUpdateSql(QString::fromLatin1(correctionCall));
    connectLinesGrid();
    SQLQuery2.setSql(QString::fromLatin1(headerSql));
    SQLQuery2.setUpdateSql(QString::fromLatin1(headerUpdateSql));
    // start() runs only after both queries and the grid are configured.
    start();
}

// The correction's own header decides; its lines are those of the corrected receipt.
bool TMainForm::documentShown()
{
    // The conditions short-circuit, so the nomer field is read only from an open, non-empty
    // header.
    return SQLQuery2.isOpen() && !SQLQuery2.isEmpty() &&
           !SQLQuery2.field(QStringLiteral("nomer")).toString().isEmpty();
}

} // namespace receiptfix
