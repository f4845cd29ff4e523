/*
 * Runs the invoice window on the shared document form, with proforma and wastage variants chosen
 * at startup from the -y option. A line typed in the entry boxes goes through prodfin, store and
 * storeLine to the sales routine. That routine may assign the document number, which is then shown
 * and sent with the following lines. Renew copies the lines of a chosen document in the same way.
 * Makeinvoice sends a proforma's lines to a new type 0 invoice and starts another instance of the
 * program showing it. Grid edits update vtl_sales_det and vtl_sales_mast directly, and stock
 * shortfalls are collected and shown once per batch.
 */
#include "documents/sales/tmainform.h"

#include "common/commandline.h"
#include "common/formats.h"
#include "common/options.h"
#include "common/process.h"
#include "common/seams/messageboxes.h"
#include "common/widgets/dbgrid.h"
#include "common/widgets/gridcolumns.h"
#include "documents/document/counterpartylookup.h"
#include "common/widgets/enterchain.h"
#include "documents/document/itemlookup.h"
#include "documents/document/rules.h"
#include "documents/sales/salesline.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>

namespace sales {

using document::wholeNumber;
using vtl::widgets::column;
using vtl::widgets::hiddenColumn;

namespace {

// Lines come newest first. sname is the catalogue name and name is the line's own changed
// description.
const char *const linesSql =
    "select vtl_sales_det.pkey, vtl_sales_det.id as kod, vtl_items.name as sname, vtl_sales_det.name as name, "
    "vtl_sales_det.quantity as kol, vtl_sales_det.price as cena_r, vtl_sales_det.disc_per as to_pr, "
    "vtl_sales_det.num as nomer, vtl_sales_det.typ as tip, vtl_sales_det.vat_per as dds, vtl_measures.name as m_ed "
    "from vtl_sales_det,vtl_items,vtl_measures where vtl_items.measure=vtl_measures.id "
    "and vtl_sales_det.id=vtl_items.id and vtl_sales_det.typ=:TIP and vtl_sales_det.num=:NOMER order by pkey desc";

// The discount and VAT amounts follow the new price, discount and rate.
const char *const lineUpdateSql =
    "update vtl_sales_det set id=:kod, name=:name, quantity=:kol, price=:cena_r, disc_per=:to_pr, vat_per=:dds, "
    "disc=:cena_r*:to_pr/100, vat=(:cena_r-:cena_r*:to_pr/100)*:dds/100 where pkey=:PKEY";

// Deletes by pkey alone, which is why the grid keeps pkey as a hidden column.
const char *const lineDeleteSql = "delete from vtl_sales_det where pkey=:PKEY";

// dds here is the VAT rate taken from vtl_company, not a value stored on the sales header.
const char *const headerSql =
    "select vtl_cp.id as kod_kl, vtl_cp.name as klname, vtl_company.vat as dds, vtl_sales_mast.total as sumapl, "
    "vtl_type_pay.id as tippaykod, vtl_type_pay.name as tippayname, "
    "DATEDIFF(vtl_sales_mast.dat_cash,vtl_sales_mast.dat) as dni, vtl_sales_mast.dat_cash, "
    "vtl_sales_mast.num as nomer, vtl_sales_mast.typ as tip, vtl_sales_mast.dat, vtl_sales_mast.remark, "
    "vtl_sales_mast.remark_vat as dds_remark, vtl_sales_mast.tim as tim, vtl_users.name as dilar, "
    "vtl_users.id as dilarkod, @user as userkod from vtl_company,vtl_sales_mast,vtl_cp,vtl_type_pay,vtl_users "
    "where vtl_sales_mast.id_cp=vtl_cp.id and vtl_sales_mast.type_pay=vtl_type_pay.id "
    "and vtl_sales_mast.usr=vtl_users.id and vtl_sales_mast.num= :NOMER and vtl_sales_mast.typ= :TIP";

// Uses the same cash date rule as the receipt correction: a changed date is written, otherwise the
// date is dat plus DNI days. remark_vat takes dds_remark.
const char *const headerUpdateSql =
    "update vtl_sales_mast set type_pay=:tippaykod, remark=:remark, remark_vat=:dds_remark, "
    "dat_cash=if(dat_cash<> :dat_cash,:DAT_CASH,dat+interval :DNI day) where num=:NOMER and typ=:TIP";

// A conversion makes an invoice: type 0 of the sales tables, in proforma mode too.
const qint64 invoiceType = 0;

// A text of the program's catalogue that no window shows.
QString text(const char *identifier, const char *english)
{
    // The English text is the source key under context "sales", and the identifier serves as
    // disambiguation. Two messages with the same English therefore stay separate.
    return QCoreApplication::translate("sales", english, identifier);
}

// The application icon of a variant, from the program folder; a file that cannot be
// read leaves the default.
void loadIcon(const QString &file)
{
    // A QIcon built from a missing file is not null but has no sizes, so both checks are needed
    // before replacing the icon.
    const QIcon icon(QDir(QCoreApplication::applicationDirPath()).filePath(file));
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        QApplication::setWindowIcon(icon);
}

// Each column definition is copied, marked invisible and written back at the same grid position.
void hideColumns(vtl::widgets::DBGrid *grid, const QStringList &fields)
{
    for (const QString &field : fields) {
        vtl::widgets::DBGridColumn definition = grid->column(grid->columnOfField(field));
        definition.visible = false;
        grid->setColumn(grid->columnOfField(field), definition);
    }
}

// Values pass through their text form and vtl::number rather than QVariant's own conversion.
double numberOf(const QVariant &value)
{
    return vtl::number(value.toString());
}

} // namespace

// Invoice numbering starts at "1", and the header carries a VAT remark field.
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
    setDeniedNotice(ui.deniedlbl);
    addTools({ui.del}, ToolButton2);
    addTools({ui.PickListBtn, ui.renewbtn, ui.Convert}, help);
    setWindowTitle(QStringLiteral("Invoice"));
    connect(ui.PickListBtn, &QAction::triggered, this, [this] { handle([this] { PickListBtnClick(); }); });
    connect(ui.del, &QAction::triggered, this, [this] { handle([this] { delClick(); }); });
    connect(ui.Convert, &QAction::triggered, this, [this] { handle([this] { Makeinvoice(); }); });
    connect(ui.renewbtn, &QAction::triggered, this, [this] { handle([this] { renewbtnClick(); }); });
    connect(ui.Addbtn, &QPushButton::clicked, this, [this] { handle([this] { prodfin(); }); });
    // The item lookup's found hook fills price and discount. startWastageMode later swaps these
    // rules for the wastage ones.
    counterparties = new document::CounterpartyLookup(*this, ui.klient, ui.klname, ui.kod,
                                                      document::CounterpartyLookup::Rules::sales(lang));
    document::ItemLookup::Rules itemRules = document::ItemLookup::Rules::sales(false);
    itemRules.found = [this] { priceLookup(); };
    items = new document::ItemLookup(*this, ui.kod, ui.sname, ui.kol, itemRules);
    connectEnterChain();
    connectLinesGrid();

    // The editable columns are the changed description, quantity, price and discount, which are
    // the values lineUpdateSql writes along with kod and dds.
    const bool editable = true;
    SQLQuery1.setSql(QString::fromLatin1(linesSql));
    SQLQuery1.setUpdateSql(QString::fromLatin1(lineUpdateSql));
    SQLQuery1.setDeleteSql(QString::fromLatin1(lineDeleteSql));
    // A line with an empty changed description can be saved.
    SQLQuery1.addAfterOpen([](vtl::db::Query &query) { query.field(QStringLiteral("name")).setRequired(false); });
    DBGrid1->setColumns({hiddenColumn(QStringLiteral("pkey")),
                         column(QStringLiteral("Id"), QStringLiteral("kod"), 70),
                         column(QStringLiteral("Description"), QStringLiteral("sname"), 300),
                         column(QStringLiteral("Changed Description"), QStringLiteral("name"), 300, {}, editable),
                         column(QStringLiteral("Measure"), QStringLiteral("m_ed"), 80),
                         column(QStringLiteral("Quantity"), QStringLiteral("kol"), 100, QStringLiteral("0.000"), editable),
                         column(QStringLiteral("Price"), QStringLiteral("cena_r"), 100, QStringLiteral("0.00"), editable),
                         column(QStringLiteral("Disc%"), QStringLiteral("to_pr"), 80, QStringLiteral("0.0"), editable),
                         column(QStringLiteral("VAT%"), QStringLiteral("dds"), 70),
                         hiddenColumn(QStringLiteral("nomer")),
                         hiddenColumn(QStringLiteral("tip"))});
    // The header query and its update are set before start() opens anything.
    SQLQuery2.setSql(QString::fromLatin1(headerSql));
    SQLQuery2.setUpdateSql(QString::fromLatin1(headerUpdateSql));
    start();
}

void TMainForm::connectEnterChain()
{
    // When the customer box is hidden, as in wastage mode, Enter on the date goes straight to the
    // item code.
    vtl::widgets::onEnter(ui.dat, [this] {
        vtl::widgets::moveFocus(ui.dat, ui.klient->isHidden() ? static_cast<QWidget *>(ui.kod) : ui.klient);
    });
    // Enter on either the quantity box or the VAT box follows the same path.
    vtl::widgets::onEnter(ui.kol, [this] { handle([this] { quantityEnter(ui.kol); }); });
    vtl::widgets::onEnter(ui.dds, [this] { handle([this] { quantityEnter(ui.dds); }); });
    vtl::widgets::onEnter(ui.cena_r, [this] { vtl::widgets::moveFocus(ui.cena_r, ui.to_pr); });
    vtl::widgets::onEnter(ui.to_pr, [this] {
        // The line is added only when the discount is accepted and a customer is set. In wastage
        // mode the customer box holds "0", so it passes.
        if (ui.to_pr->endEditing() && !ui.klient->text().isEmpty())
            handle([this] { prodfin(); });
    });
}

// A quantity that is no number is refused by the field itself before anything else.
void TMainForm::quantityEnter(vtl::widgets::NumberEdit *field)
{
    // Zero or a negative quantity stops here, whichever field pressed Enter.
    if (!field->endEditing() || ui.kol->value() <= 0)
        return;
    // With the price hidden (wastage), Enter adds the line at once.
    if (ui.cena_r->isHidden())
        prodfin();
    else
        vtl::widgets::moveFocus(field, ui.cena_r);
}

// The -t/--typ option with value 4 takes the receipt caption. The -y/--type option picks the
// proforma or wastage variant, and any other value keeps the plain invoice.
void TMainForm::startupCaption()
{
    // The long name "typ" beside the skeleton's "tip" is deliberate: both spellings reach these programs.
    if (option(u't', QStringLiteral("typ")) == QLatin1String("4"))
        setWindowTitle(ui.captReceipt->text());
    const QString variant = option(u'y', QStringLiteral("type"));
    if (variant == QLatin1String("prof")) {
        startProformaMode();
        // Only a proforma shows the conversion action.
        ui.Convert->setVisible(true);
        loadIcon(QStringLiteral("prof.ico"));
    } else if (variant == QLatin1String("loss")) {
        startWastageMode();
    }
}

// Wastage writes goods off stock: no customer, no price, no payment.
void TMainForm::startWastageMode()
{
    // The flag is set before the lookup rules and widgets change.
    m_wastage = true;
    items->rules = document::ItemLookup::Rules::sales(true);
    setWindowTitle(ui.captWastage->text());
    loadIcon(QStringLiteral("loss.ico"));
    for (QWidget *control : std::initializer_list<QWidget *>{ui.dds, ui.Label1, ui.klient, ui.StaticText3, ui.cena_r,
                                                              ui.cenalbl, ui.to_pr, ui.toprlbl})
        control->hide();
    ui.renewbtn->setVisible(false);
    ui.PickListBtn->setVisible(false);
    // Setting the customer to "0" lets counterparty() give 0 and lets the checks for an empty
    // customer pass.
    ui.klient->setText(QStringLiteral("0"));
    hideColumns(DBGrid1, {QStringLiteral("cena_r"), QStringLiteral("to_pr"), QStringLiteral("dds")});
    hideColumns(DBGrid2, {QStringLiteral("tippayname"), QStringLiteral("dni"), QStringLiteral("dat_cash"),
                          QStringLiteral("dds_remark")});
}

// A document the lock denies stays closed: -n only opens what may be opened.
void TMainForm::afterFirstProposal()
{
    // An empty -n/--number leaves the proposed number in place.
    const QString number = option(u'n', QStringLiteral("number"));
    if (number.isEmpty())
        return;
    nomer->setText(number);
    if (!denied())
        reopenLines();
}

void TMainForm::layOutRows()
{
    // The VAT and customer boxes stay in the row even when hidden in wastage mode.
    document::layOutRow({{ui.StaticText1}, {ui.nomer, 5}, {ui.StaticText2, 10}, {ui.dat, 5}, {ui.Label1, 10},
                         {ui.dds, 5}, {ui.StaticText3, 10}, {ui.klient, 5}, {ui.klname, 10}});
    QList<document::RowItem> item{{ui.kodlbl}, {ui.kod, 5}, {ui.sname, 5}, {ui.kollbl, 10}, {ui.kol, 5}};
    // The price and discount pairs join the item row only while the discount box is visible.
    if (!ui.to_pr->isHidden())
        item.append({{ui.cenalbl, 10}, {ui.cena_r, 5}, {ui.toprlbl, 10}, {ui.to_pr, 5}});
    item.append({ui.Addbtn, 10});
    document::layOutRow(item);
}

void TMainForm::beforeNumbering()
{
    // The first vtl_company row's VAT rate fills the VAT box before numbering.
    SQLQuery3.setSql(QStringLiteral(" select vtl_company.vat as dds from vtl_company"));
    SQLQuery3.open();
    ui.dds->setText(SQLQuery3.field(QStringLiteral("dds")).toString());
}

QWidget *TMainForm::newdokFocus() const
{
    // With no customer box, the method returns null instead of a widget.
    return ui.klient->isHidden() ? nullptr : ui.klient;
}

// With no lines at all the Summary grid keeps what was typed.
void TMainForm::DBGrid2EditingDone()
{
    // The base handling runs only when the lines query is open and has rows.
    if (SQLQuery1.isOpen() && !SQLQuery1.isEmpty())
        document::TMainForm::DBGrid2EditingDone();
}

qint64 TMainForm::printReportId() const
{
    // A proforma prints under a report id prefixed with 4; an invoice uses tip as it is.
    return proforma() ? document::prefixedReportId(4, tip) : tip;
}

void TMainForm::PickListBtnClick()
{
    // The hand-off happens only when printlineFor returns a print line.
    if (const std::optional<QString> printline = printlineFor(document::prefixedReportId(5, tip)))
        handOff(*printline);
}

void TMainForm::priceLookup()
{
    // The customer picked on the way is left at once, as the item's Enter goes on to the
    // quantity: its box shows the plain name.
    if (ui.klient->text().isEmpty()) {
        // With no customer typed, the picker opens first, and endEditing leaves the box at once.
        counterparties->klientButtonClick();
        ui.klient->endEditing();
    }
    // A customer that is not a whole number is sent as NULL, and an item that is not a whole
    // number is sent as 0.
    const std::optional<qint64> customer = wholeNumber(ui.klient->text());
    MySQL51.exec(QStringLiteral("call vtl_get_price(:KOD, :KLIENT, @cena, @topr, @result)"),
                 {{QStringLiteral("KOD"), wholeNumber(ui.kod->text()).value_or(0)},
                  {QStringLiteral("KLIENT"), customer ? QVariant(*customer) : QVariant()}});
    // The routine's results are read back from the session variables @cena, @topr and @result. A
    // missing discount reads as 0.
    SQLQuery3.setSql(QStringLiteral("select @cena as cena,ifnull(@topr,0) as topr,@result as nomer"));
    SQLQuery3.open();
    ui.cena_r->setText(vtl::formatfloat(numberOf(SQLQuery3.field(QStringLiteral("cena")).value()), QStringLiteral("0.00")));
    ui.to_pr->setText(vtl::numberText(numberOf(SQLQuery3.field(QStringLiteral("topr")).value())));
}

qint64 TMainForm::counterparty() const
{
    // An empty or non-numeric customer gives 0.
    return wholeNumber(ui.klient->text()).value_or(0);
}

bool TMainForm::refuseDenied()
{
    // Returns true after showing the refusal, so callers stop. Returns false when the document is
    // not denied.
    if (!denied())
        return false;
    vtl::showMessage(text("tmainform.denied.message",
                          "This document cannot be changed: it is printed or another user's, "
                          "and you may not edit finished documents."),
                     this);
    return true;
}

// A proposal that is no whole number goes as NULL: the routine then takes the series' next.
StoredLine TMainForm::store(const LineValues &line, qint64 type, bool onProforma, const QString &number,
                            QStringList &unsold)
{
    const std::optional<qint64> proposed = wholeNumber(number);
    // For example, item 42 asked at 10 with 7 placed gives "Not enough stock of item 42: 3 of 10
    // could not be sold."
    const StoredLine stored =
        storeLine(MySQL51, onProforma, line, type, counterparty(), proposed ? QVariant(*proposed) : QVariant());
    if (stored.unsold > 0) {
        unsold.append(text("tmainform.unsold.message", "Not enough stock of item %1: %2 of %3 could not be sold.")
                          .arg(line.item)
                          .arg(vtl::numberText(stored.unsold), vtl::numberText(line.quantity)));
    }
    return stored;
}

LineValues TMainForm::lineOf(const vtl::db::Query &lines, int row)
{
    // Fields are looked up by name, so this works for any query with kod, kol, cena_r, to_pr and
    // dds, such as SQLQuery1 and the chosen document's lines.
    const auto field = [&](const char *name) { return lines.value(row, lines.fieldIndex(QLatin1String(name))); };
    return {field("kod").toLongLong(), numberOf(field("kol")), numberOf(field("cena_r")), numberOf(field("to_pr")),
            numberOf(field("dds"))};
}

void TMainForm::prodfin()
{
    vtl::widgets::requireValid({ui.dds, ui.kol, ui.cena_r, ui.to_pr});
    // The guard returns focus to the item code on every exit, including early returns and
    // exceptions.
    const auto focusItem = qScopeGuard([this] { ui.kod->setFocus(); });
    for (QLineEdit *field : {static_cast<QLineEdit *>(ui.klient), static_cast<QLineEdit *>(ui.dds),
                             static_cast<QLineEdit *>(ui.kol), static_cast<QLineEdit *>(ui.cena_r),
                             static_cast<QLineEdit *>(ui.to_pr)}) {
        // Empty boxes become "0" before their values are read.
        if (field->text().isEmpty())
            field->setText(QStringLiteral("0"));
    }
    const std::optional<qint64> item = wholeNumber(ui.kod->text());
    // Nothing is stored without a whole item number and a positive quantity, or when the document
    // is denied.
    if (!item || ui.kol->value() <= 0 || refuseDenied())
        return;
    QStringList unsold;
    const LineValues line{*item, ui.kol->value(), ui.cena_r->value(), ui.to_pr->value(), ui.dds->value()};
    StoredLine stored;
    const auto clearTyped = [this] {
        ui.kod->clear();
        ui.sname->clear();
        ui.kol->setText(QStringLiteral("0"));
    };
    // If addLine returns false, the method leaves with the typed values as they are, apart from
    // the focus guard.
    if (!addLine({QStringLiteral("vtl_sales_det"),
                  [&] { stored = store(line, tip, proforma(), nomer->text(), unsold); }, clearTyped}))
        return;
    // The routine's number replaces the shown one, which matters when the proposal was taken.
    nomer->setText(stored.number);
    // The claim is dropped only if some quantity was stored. Asking 10 with 10 unsold keeps it.
    if (stored.unsold < line.quantity)
        dropClaim();
    clearTyped();
    reopenLines();
    // Shortfall messages are shown after the lines are reopened.
    if (!unsold.isEmpty())
        vtl::showMessage(unsold.join(u'\n'), this);
}

// Every line goes to the invoice the first one created, which holds a claim of its own: a
// conversion by another clerk at the same moment makes another invoice.
void TMainForm::Makeinvoice()
{
    // An empty or closed lines query converts nothing.
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty()) {
        vtl::showMessage(text("tmainform.nolines.message", "The proforma has no lines to convert."), this);
        return;
    }
    SQLQuery1.first();
    // The invoice series' next number, 1 for an empty series.
    SQLQuery3.setSql(document::numberProposalSql(QStringLiteral("vtl_sales_mast"), QStringLiteral("vtl_type_sales")));
    // The number proposal is for type 0, whatever the proforma's own type is.
    SQLQuery3.setParam(QStringLiteral("TIP"), invoiceType);
    SQLQuery3.open();
    // With no row from the proposal query, the conversion proposes "1".
    QString number = SQLQuery3.isEmpty() ? QStringLiteral("1") : SQLQuery3.field(QStringLiteral("nomer")).toString();
    QStringList unsold;
    bool created = false;
    // A fresh claim is bound to the connection for the conversion. The guard binds an empty claim
    // on every exit.
    document::DocumentClaim invoice;
    invoice.renew();
    invoice.bind(MySQL51);
    const auto unbind = qScopeGuard([this] { document::DocumentClaim().bind(MySQL51); });
    // Each call's number is passed to the next line, so the invoice the first stored line creates
    // collects the rest.
    for (int row = 0; row < SQLQuery1.recordCount(); ++row) {
        const LineValues line = lineOf(SQLQuery1, row);
        const StoredLine stored = store(line, invoiceType, false, number, unsold);
        number = stored.number;
        // The invoice counts as created once any line stores part of its quantity.
        created = created || stored.unsold < line.quantity;
    }
    if (!created) {
        unsold.prepend(text("tmainform.noinvoice.message", "No invoice was created: the stock covers none of the lines."));
        vtl::showMessage(unsold.join(u'\n'), this);
        return;
    }
    // The invoice is marked with the proforma's number. A number that is not whole writes 0.
    MySQL51.exec(QStringLiteral("update vtl_sales_mast set proforma=:PROFORMA where num=:NUM and typ=:TIP"),
                 {{QStringLiteral("PROFORMA"), wholeNumber(nomer->text()).value_or(0)},
                  {QStringLiteral("NUM"), wholeNumber(number).value_or(0)},
                  {QStringLiteral("TIP"), invoiceType}});
    unsold.prepend(text("tmainform.invoicecreated.message", "The new Invoice was created"));
    vtl::showMessage(unsold.join(u'\n'), this);
    const QString invoiceNumber = resultNumber();
    const vtl::db::ConnectionSettings &settings = MySQL51.settings();
    // A detached sales instance starts with the same connection settings, the -q option, type 0
    // and -n with the number. Its afterFirstProposal then opens the invoice.
    vtl::startDetached(vtl::startlineHead(QStringLiteral("sales")) +
                       vtl::connectionargs(settings.database, settings.user, settings.password, settings.host,
                                           settings.port) +
                       vtl::scriptOption(option(u'q', QStringLiteral("query"))) + vtl::typeTail(invoiceType) +
                       QStringLiteral(" -n ") + invoiceNumber);
}

void TMainForm::renewbtnClick()
{
    // With no customer, the picker opens. If the customer is still empty, or the document is
    // denied, nothing is copied.
    if (ui.klient->text().isEmpty())
        counterparties->klientButtonClick();
    if (ui.klient->text().isEmpty() || refuseDenied())
        return;
    Renew();
}

// The copied lines go to one document: when the routine gives another number than the
// one shown, the following lines are sent with it and the window switches to it.
void TMainForm::Renew()
{
    const auto reopen = [this] { reopenLines(); };
    QStringList unsold;
    QString number = nomer->text();
    bool stored = false;
    try {
        // Lines are copied only when a document is chosen. If choose() returns false, only the
        // lines are reopened.
        if (DokumentiForm->choose()) {
            const vtl::db::Query &lines = DokumentiForm->SQLQuery2;
            // The claim is bound before the first copied line is stored.
            bindClaim();
            for (int row = 0; lines.isOpen() && row < lines.recordCount(); ++row) {
                const LineValues line = lineOf(lines, row);
                const StoredLine copied = store(line, tip, proforma(), number, unsold);
                number = copied.number;
                stored = stored || copied.unsold < line.quantity;
            }
            // The header is reopened so its total shows the copied lines.
            SQLQuery2.close();
            SQLQuery2.open();
        }
    } catch (...) {
        // The lines are reopened before the error propagates, so the grid shows what was stored
        // before the failure.
        reopen();
        throw;
    }
    if (number != nomer->text())
        nomer->setText(number);
    // The claim is dropped only when some copied quantity was stored.
    if (stored)
        dropClaim();
    reopen();
    // All shortfalls of the copy are shown together.
    if (!unsold.isEmpty())
        vtl::showMessage(unsold.join(u'\n'), this);
}

} // namespace sales
