/*
 * Sets up the sales correction window over the vtl_sales_det lines. The constructor fills the
 * header boxes and sets the SQL on both queries. SQLQuery1 lists the corrected document's lines in
 * the grid, and its update statement stores each typed correction at once through a sales routine.
 * SQLQuery2 reads and updates the header row in vtl_sales_mast. At startup, startupCaption can
 * change the caption and switch to the proforma tables; that switch also replaces the lines'
 * update statement.
 */
#include "documents/salesfix/tmainform.h"

#include "common/widgets/dbgrid.h"
#include "common/widgets/gridcolumns.h"

namespace salesfix {

using vtl::widgets::column;
using vtl::widgets::hiddenColumn;

namespace {

// The lines of the corrected document: its number and a type of the correction's series
// other than the correction's own (an invoice correction lists the invoice, never a sales
// receipt of the same number).
const char *const linesSql =
    "select @pkeydok:=vtl_sales_det.pkey as pkeydok, @pkeykor:=ifnull(prod_kor.pkey,0) as pkeykor, "
    "vtl_items.id as kod, if(vtl_sales_det.name<>'',vtl_sales_det.name,vtl_items.name) as name, "
    "vtl_sales_det.num as nomer, :NOMER as nomerkor, vtl_sales_det.quantity as kol, vtl_sales_det.price as cena_r, "
    "vtl_sales_det.disc_per as to_pr, vtl_sales_det.vat_per as dds, "
    "vtl_sales_det.quantity+ifnull(prod_kor.quantity,0)+ifnull((select sum(quantity) from vtl_sales_det "
    "where num_c=@pkeydok and pkey<>@pkeykor),0)  as ostatuk, "
    "abs(ifnull(prod_kor.quantity,0)) as Korekciq, vtl_sales_det.key_del as key_dost, :TIP as tip, "
    "vtl_sales_mast.id_cp as kod_kl, vtl_cp.name as klname "
    "from (vtl_sales_det, vtl_items, vtl_sales_mast, vtl_cp) "
    "left join vtl_sales_det as prod_kor on prod_kor.num_c=vtl_sales_det.pkey "
    "and prod_kor.num=:NOMER and prod_kor.typ=:TIP "
    "where vtl_sales_det.num=:NOMERDOK and vtl_items.id=vtl_sales_det.id "
    "and vtl_sales_mast.num=vtl_sales_det.num and vtl_sales_mast.typ=vtl_sales_det.typ "
    "and vtl_sales_mast.typ in (select corrected.id from vtl_type_sales corrected, vtl_type_sales correction "
    "where correction.id= :TIP and corrected.series=correction.series and corrected.id<>correction.id) "
    "and vtl_cp.id=vtl_sales_mast.id_cp "
    "group by vtl_sales_det.pkey,2";

// The grid's update statement: the correction of the row's line, stored at once.
const char *const correctionSql =
    "call vtl_salesfix( :PKEYKOR, :PKEYDOK , :NOMER ,abs( :KOREKCIQ )*-1, :TIP, :NOMERKOR, :KOD_KL , @result)";
// Takes the same parameters as correctionSql and stands in for it in proforma mode. In both,
// abs(...)*-1 always stores a decrease, so a typed 2 and a typed -2 both pass -2.
const char *const proformaCorrectionSql =
    "call vtl_prof_cor( :PKEYKOR, :PKEYDOK , :NOMER ,abs( :KOREKCIQ )*-1, :TIP, :NOMERKOR, :KOD_KL , @result)";

// dni is the number of days from the document date to the payment date, which headerUpdateSql
// reads back as :DNI.
const char *const headerSql =
    "select vtl_cp.id as kod_kl, vtl_cp.name as klname, vtl_company.vat as dds, vtl_sales_mast.total as sumapl, "
    "vtl_type_pay.id as tippaykod, vtl_type_pay.name as tippayname, "
    "DATEDIFF(vtl_sales_mast.dat_cash,vtl_sales_mast.dat) as dni, vtl_sales_mast.dat_cash, "
    "vtl_sales_mast.num as nomer, vtl_sales_mast.typ as tip, vtl_sales_mast.dat, vtl_sales_mast.remark, "
    "vtl_sales_mast.tim as tim, vtl_users.name as dilar, vtl_sales_mast.num_c as nomerkor, "
    "vtl_users.id as dilarkod, @user as userkod from vtl_company,vtl_sales_mast,vtl_cp,vtl_type_pay,vtl_users "
    "where vtl_sales_mast.id_cp=vtl_cp.id and vtl_sales_mast.type_pay=vtl_type_pay.id "
    "and vtl_sales_mast.usr=vtl_users.id and vtl_sales_mast.num= :NOMER and vtl_sales_mast.typ= :TIP";

// If the given payment date differs from the stored one, the given date is kept. Otherwise the
// date is recomputed as document date plus DNI days, so changing only the days (e.g. to 30) moves
// the payment date 30 days past dat.
const char *const headerUpdateSql =
    "update vtl_sales_mast set type_pay=:tippaykod,remark=:remark, "
    "dat_cash=if(dat_cash<> :dat_cash,:DAT_CASH,dat+interval :DNI day) where num=:NOMER and typ=:TIP";

} // namespace

// The base form is given the SalesFix documents list, the sales header and type tables, and
// vtl_sales_det as the lines table.
TMainForm::TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent)
    : document::TCorrectionForm({.documents = vtl::TDokumentiForm::Module::SalesFix,
                                 .headerTable = QStringLiteral("vtl_sales_mast"),
                                 .typeTable = QStringLiteral("vtl_type_sales"),
                                 .helpPage = QStringLiteral("invoicec.html"),
                                 .firstNumber = QString()},
                                QStringLiteral("vtl_sales_det"), true, lang, arguments, parent)
{
    // The header boxes are built on a widget of their own, then handed to the form together with
    // its number, date and counterparty fields.
    auto *boxes = new QWidget;
    ui.setupUi(boxes);
    placeBoxes(boxes, ui.nomer, ui.dat, ui.klient, ui.klname);
    setDeniedNotice(ui.deniedlbl);
    // ui.nomerdok is the "Of Document:" field, whose value reaches the lines query as :NOMERDOK.
    useNomerdok(ui.nomerdok);
    connectLinesGrid();
    // "Docment" is the caption as the catalogues know it; keep the spelling.
    add->setText(QStringLiteral("New Docment"));
    // This is the default caption; startupCaption replaces it for type 5.
    setWindowTitle(QStringLiteral("Invoice Correction"));

    SQLQuery1.setSql(QString::fromLatin1(linesSql));
    // The hidden columns carry the row's keys, numbers, type and counterparty, which correctionSql
    // takes as :PKEYDOK, :PKEYKOR, :NOMERKOR, :TIP and :KOD_KL. Correction is the only column
    // given the trailing true.
    DBGrid1->setColumns({hiddenColumn(QStringLiteral("pkeydok")),
                         hiddenColumn(QStringLiteral("pkeykor")),
                         column(QStringLiteral("Id"), QStringLiteral("kod"), 70),
                         column(QStringLiteral("Changed Description"), QStringLiteral("name"), 320),
                         hiddenColumn(QStringLiteral("nomer")),
                         hiddenColumn(QStringLiteral("nomerkor")),
                         column(QStringLiteral("Quantity"), QStringLiteral("kol"), 100, QStringLiteral("0.000")),
                         column(QStringLiteral("Quantity Left"), QStringLiteral("ostatuk"), 110, QStringLiteral("0.000")),
                         column(QStringLiteral("Correction"), QStringLiteral("korekciq"), 100, QStringLiteral("-0.000"), true),
                         column(QStringLiteral("Price"), QStringLiteral("cena_r"), 100, QStringLiteral("0.00")),
                         column(QStringLiteral("Disc"), QStringLiteral("to_pr"), 70, QStringLiteral("0.0")),
                         column(QStringLiteral("VAT"), QStringLiteral("dds"), 70),
                         hiddenColumn(QStringLiteral("tip")),
                         hiddenColumn(QStringLiteral("kod_kl"))});
    // Each edited row is written through this call, with its parameters filled from the row's
    // fields.
    SQLQuery1.setUpdateSql(QString::fromLatin1(correctionSql));
    SQLQuery2.setSql(QString::fromLatin1(headerSql));
    SQLQuery2.setUpdateSql(QString::fromLatin1(headerUpdateSql));
    // start() comes last, once both queries, their update statements and the grid columns are in
    // place.
    start();
}

void TMainForm::startupCaption()
{
    // The long name "typ" beside the skeleton's "tip" is deliberate: both spellings reach these programs.
    if (option(u't', QStringLiteral("typ")) == QLatin1String("5"))
        setWindowTitle(ui.captReceipt->text());
    // The lines query stays the same in proforma mode; only the update statement switches to the
    // proforma routine.
    if (option(u'y', QStringLiteral("type")) == QLatin1String("prof")) {
        startProformaMode();
        SQLQuery1.setUpdateSql(QString::fromLatin1(proformaCorrectionSql));
    }
}

// "Of Document:" keeps what was typed, so that a longer number can be typed digit by digit.
void TMainForm::noCorrectedLines()
{
    // Closing the lines query leaves the grid with no rows. The header query and the number fields
    // are left as they were.
    SQLQuery1.close();
}

} // namespace salesfix
