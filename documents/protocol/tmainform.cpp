/*
 * Builds the protocol window on document::TMainForm: lines of four free texts and a price, shown
 * in DBGrid1 from SQLQuery1, under a header read and written through SQLQuery2. Four caption
 * fields retitle the grid's text columns as they change, and they are written to the header when
 * the first one finishes editing. Enter walks through the captions and the new-line fields to the
 * price, where cena_rEnter stores the line with the vtl_protocol procedure, takes the returned
 * number and reopens the lines. Each nomerChange reopens the lines and then runs stardok, which
 * locks or unlocks the grids and the entry group. Print and Preview pass printdock a printline for
 * the report id built from 3 and tip.
 */
#include "documents/protocol/tmainform.h"

#include "common/widgets/dbgrid.h"
#include "common/widgets/gridcolumns.h"
#include "documents/document/counterpartylookup.h"
#include "common/widgets/enterchain.h"
#include "documents/document/rules.h"

#include <QShortcut>

namespace protocol {

using vtl::widgets::column;
using vtl::widgets::hiddenColumn;

namespace {

// Lines of one protocol, selected by :TIP and :NOMER and returned oldest first by pkey. The
// aliases cena_r, nomer and tip are the field names the grid columns and the update statement use.
const char *const linesSql =
    "select vtl_protocol_det.pkey, vtl_protocol_det.price as cena_r, vtl_protocol_det.num as nomer, "
    "vtl_protocol_det.typ as tip, vtl_protocol_det.column1, vtl_protocol_det.column2, vtl_protocol_det.column3, "
    "vtl_protocol_det.column4 from vtl_protocol_det where vtl_protocol_det.typ=:TIP "
    "and vtl_protocol_det.num=:NOMER order by pkey asc";

// The parameter names match the lines query's aliases, with cena_r written to price, and the row
// is found through the hidden pkey column.
const char *const lineUpdateSql =
    "update vtl_protocol_det set column1=:column1, column2=:column2, column3=:column3, column4=:column4, "
    "price=:cena_r where pkey=:PKEY";

// Only the one line whose pkey the grid row holds is removed.
const char *const lineDeleteSql = "delete from vtl_protocol_det where pkey=:PKEY";

// Writes the four caption texts to the header with this number and type; col1EditingDone uses it.
const char *const captionsUpdateSql =
    "update vtl_protocol_mast set column1=:COL1, column2=:COL2, column3=:COL3, column4=:COL4 "
    "where num=:NOMER and typ=:TIP";

// Header of one protocol joined to its counterparty, payment type and user; dni is the number of
// days from dat to dat_cash, and the vat comes from vtl_company.
const char *const headerSql =
    "select vtl_cp.id as kod_kl, vtl_cp.name as klname, vtl_company.vat as dds, vtl_protocol_mast.total as sumapl, "
    "vtl_type_pay.id as tippaykod, vtl_type_pay.name as tippayname, "
    "DATEDIFF(vtl_protocol_mast.dat_cash,vtl_protocol_mast.dat) as dni, vtl_protocol_mast.dat_cash, "
    "vtl_protocol_mast.num as nomer, vtl_protocol_mast.typ as tip, vtl_protocol_mast.dat, "
    "vtl_protocol_mast.remark, vtl_protocol_mast.tim as tim, vtl_users.name as dilar "
    "from vtl_company,vtl_protocol_mast,vtl_cp,vtl_type_pay,vtl_users "
    "where vtl_protocol_mast.id_cp=vtl_cp.id and vtl_protocol_mast.type_pay=vtl_type_pay.id "
    "and vtl_protocol_mast.usr=vtl_users.id and vtl_protocol_mast.num= :NOMER and vtl_protocol_mast.typ= :TIP";

// dat_cash takes the typed date when it differs from the stored one; otherwise it is recomputed
// from dat, e.g. an unchanged date with DNI 10 becomes ten days after dat.
const char *const headerUpdateSql =
    "update vtl_protocol_mast set type_pay=:tippaykod, remark=:remark, "
    "dat_cash=if(dat_cash<> :dat_cash,:DAT_CASH,dat+interval :DNI day) where num=:NOMER and typ=:TIP";

// Captions of the highest-numbered protocol header of any type; beforeNumbering copies them into a
// new protocol.
const char *const captionsSql =
    " select column1,column2,column3,column4 from vtl_protocol_mast order by num desc limit 1 ";

} // namespace

// Protocol's settings for the shared window: its header and type tables, help page, first number
// "1", the title of the total, and a preamble statement that sets @user to 0.
TMainForm::TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent)
    : document::TMainForm({.documents = vtl::TDokumentiForm::Module::Protocol,
                           .headerTable = QStringLiteral("vtl_protocol_mast"),
                           .typeTable = QStringLiteral("vtl_type_protocol"),
                           .helpPage = QStringLiteral("protocol.html"),
                           .firstNumber = QStringLiteral("1"),
                           .totalTitle = QStringLiteral("Total"),
                           .preamble = {QStringLiteral("Set @user:=0")}},
                          lang, arguments, parent)
{
    // The protocol fields are built on their own widget and handed to placeBoxes together with the
    // number, date and counterparty fields.
    auto *boxes = new QWidget;
    ui.setupUi(boxes);
    placeBoxes(boxes, ui.nomer, ui.dat, ui.klient, ui.klname);
    addTools({ui.del}, ToolButton2);
    setWindowTitle(QStringLiteral("Protocol"));
    // The window previews every key: Esc closes it wherever it is pressed.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    // As with every slot of this window, each handler runs inside handle.
    connect(ui.del, &QAction::triggered, this, [this] { handle([this] { delClick(); }); });
    connect(ui.col1, &vtl::widgets::Edit::editingDone, this, [this] { handle([this] { col1EditingDone(); }); });
    // The lookup is given klient, klname and column1 with protocol's rules for lang.
    counterparties = new document::CounterpartyLookup(*this, ui.klient, ui.klname, ui.column1,
                                                      document::CounterpartyLookup::Rules::protocol(lang));
    connectEnterChain();
    connectLinesGrid();

    const bool editable = true;
    SQLQuery1.setSql(QString::fromLatin1(linesSql));
    SQLQuery1.setUpdateSql(QString::fromLatin1(lineUpdateSql));
    SQLQuery1.setDeleteSql(QString::fromLatin1(lineDeleteSql));
    // Column 0 is the hidden pkey, so the four untitled text columns are 1 to 4, which the caption
    // loop below relies on. The price follows with two decimals, and nomer and tip stay hidden.
    DBGrid1->setColumns({hiddenColumn(QStringLiteral("pkey")),
                         column({}, QStringLiteral("column1"), 260, {}, editable),
                         column({}, QStringLiteral("column2"), 260, {}, editable),
                         column({}, QStringLiteral("column3"), 260, {}, editable),
                         column({}, QStringLiteral("column4"), 260, {}, editable),
                         column(QStringLiteral("Price"), QStringLiteral("cena_r"), 110, QStringLiteral("0.00"), editable),
                         hiddenColumn(QStringLiteral("nomer")),
                         hiddenColumn(QStringLiteral("tip"))});
    // Each caption is the title of its text column.
    const QList<QLineEdit *> captions{ui.col1, ui.col2, ui.col3, ui.col4};
    // Caption i retitles grid column i + 1, skipping pkey at 0; e.g. typing into col3 (i = 2)
    // renames column 3, which shows column3.
    for (int i = 0; i < captions.size(); ++i) {
        connect(captions[i], &QLineEdit::textChanged, this, [this, i](const QString &caption) {
            // The whole definition is copied, given the new title and set back, so its field,
            // width and editability stay as they were.
            vtl::widgets::DBGridColumn definition = DBGrid1->column(i + 1);
            definition.title = caption;
            DBGrid1->setColumn(i + 1, definition);
        });
    }
    SQLQuery2.setSql(QString::fromLatin1(headerSql));
    SQLQuery2.setUpdateSql(QString::fromLatin1(headerUpdateSql));
    // Called only after every query, column and connection above has been set.
    start();
}

void TMainForm::connectEnterChain()
{
    // Enter in the date moves the focus to the counterparty.
    vtl::widgets::onEnter(ui.dat, [this] { vtl::widgets::moveFocus(ui.dat, ui.klient); });
    const QList<QWidget *> chain{ui.col1, ui.col2, ui.col3, ui.col4, ui.column1, ui.column2, ui.column3, ui.column4,
                                 ui.cena_r};
    // The loop stops one field short, so cena_r, the last field, gets no focus move; its Enter
    // stores the line instead.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        QWidget *field = chain[i];
        QWidget *next = chain[i + 1];
        vtl::widgets::onEnter(field, [field, next] { vtl::widgets::moveFocus(field, next); });
    }
    // The line is stored only when the price's own editing ends; a refused endEditing leaves the
    // focus in cena_r.
    vtl::widgets::onEnter(ui.cena_r, [this] {
        if (ui.cena_r->endEditing())
            handle([this] { cena_rEnter(); });
    });
}

// Texts go as bound text values, exactly as typed.
void TMainForm::cena_rEnter()
{
    // The price must be valid before any other step runs.
    vtl::widgets::requireValid({ui.cena_r});
    // Without a counterparty nothing is stored, and the typed fields keep their texts.
    if (ui.klient->text().isEmpty())
        return;
    // A whole number in the number field is passed as NOMER, anything else as a null value, e.g.
    // an empty field sends null.
    const std::optional<qint64> proposed = document::wholeNumber(nomer->text());
    // Resets the four texts and the price to 0.00; it goes to addLine and also runs after a
    // successful store.
    const auto clearTyped = [this] {
        for (QLineEdit *text : {ui.column1, ui.column2, ui.column3, ui.column4})
            text->clear();
        ui.cena_r->setText(QStringLiteral("0.00"));
    };
    QString stored;
    // Passes the captions, the typed line, the type and the counterparty to the procedure, with 0
    // as KLIENT when klient is not a whole number.
    const auto store = [&] {
        MySQL51.exec(QStringLiteral("call vtl_protocol(:COL1, :COL2, :COL3, :COL4, :COLUMN1, :COLUMN2, :COLUMN3, "
                                    ":COLUMN4, :CENA, :TIP, :KLIENT, :NOMER, @result)"),
                     {{QStringLiteral("COL1"), ui.col1->text()},
                      {QStringLiteral("COL2"), ui.col2->text()},
                      {QStringLiteral("COL3"), ui.col3->text()},
                      {QStringLiteral("COL4"), ui.col4->text()},
                      {QStringLiteral("COLUMN1"), ui.column1->text()},
                      {QStringLiteral("COLUMN2"), ui.column2->text()},
                      {QStringLiteral("COLUMN3"), ui.column3->text()},
                      {QStringLiteral("COLUMN4"), ui.column4->text()},
                      {QStringLiteral("CENA"), ui.cena_r->value()},
                      {QStringLiteral("TIP"), tip},
                      {QStringLiteral("KLIENT"), document::wholeNumber(ui.klient->text()).value_or(0)},
                      {QStringLiteral("NOMER"), proposed ? QVariant(*proposed) : QVariant()}});
        // stored is captured by reference, so this number is the one the number field receives
        // after addLine.
        stored = resultNumber();
    };
    // addLine is given the line table together with store and clearTyped; on false the number and
    // the lines stay as they were.
    if (!addLine({QStringLiteral("vtl_protocol_det"), store, clearTyped}))
        return;
    // The number the procedure returned replaces the typed one before the claim is dropped and the
    // lines reopen.
    nomer->setText(stored);
    dropClaim();
    clearTyped();
    reopenLines();
    // The focus goes back to column1 for the next line.
    ui.column1->setFocus();
}

// A protocol without a header yet takes the captions with its first line; a read-only
// protocol keeps the captions it was printed with.
void TMainForm::col1EditingDone()
{
    // Nothing is written while the number is not a whole number or the protocol is locked.
    const std::optional<qint64> number = document::wholeNumber(nomer->text());
    if (!number || m_readOnly)
        return;
    // The header is found by the number together with this window's tip.
    MySQL51.exec(QString::fromLatin1(captionsUpdateSql), {{QStringLiteral("COL1"), ui.col1->text()},
                                                          {QStringLiteral("COL2"), ui.col2->text()},
                                                          {QStringLiteral("COL3"), ui.col3->text()},
                                                          {QStringLiteral("COL4"), ui.col4->text()},
                                                          {QStringLiteral("NOMER"), *number},
                                                          {QStringLiteral("TIP"), tip}});
}

void TMainForm::beforeNumbering()
{
    // Before a new number, the caption fields take the captions of the highest-numbered header, so
    // a new protocol starts with the last captions used.
    SQLQuery3.setSql(QString::fromLatin1(captionsSql));
    SQLQuery3.open();
    const QList<QLineEdit *> captions{ui.col1, ui.col2, ui.col3, ui.col4};
    // Query fields 0 to 3 are column1 to column4, matching col1 to col4 in order.
    for (int i = 0; i < captions.size(); ++i)
        captions[i]->setText(SQLQuery3.field(i).toString());
}

QString TMainForm::paymentPickSql() const
{
    // Payment types filtered by LIKE patterns on their id and name.
    return QStringLiteral("select id as kod,name as name from vtl_type_pay having id like :KOD and name like :NAME");
}

qint64 TMainForm::printReportId() const
{
    // The report id is built from the prefix 3 and the document type.
    return document::prefixedReportId(3, tip);
}

// protocol has no existence, creator or rights test.
void TMainForm::nomerChange()
{
    // Nothing happens while the window is hidden or the number is not a whole number, e.g. an
    // empty field.
    if (!isVisible() || !document::wholeNumber(nomer->text()))
        return;
    // Closing first makes the lines query run again, even when it is already open.
    SQLQuery1.close();
    SQLQuery1.open();
    // The lock is decided again after every reopen.
    stardok();
}

void TMainForm::stardok()
{
    // All of these must hold for read-only: the l option is not "0", the header is open and has a
    // row, and its tim counts as printed. With l set to "0", or with an unopened header, nothing
    // is locked.
    m_readOnly = option(u'l', QStringLiteral("suser")) != QLatin1String("0") && SQLQuery2.isOpen() &&
                 !SQLQuery2.isEmpty() && document::isPrinted(SQLQuery2.field(QStringLiteral("tim")).value());
    DBGrid1->setReadOnly(m_readOnly);
    DBGrid2->setReadOnly(m_readOnly);
    // A locked protocol also hides the entry group and disables Delete.
    ui.GroupBox2->setVisible(!m_readOnly);
    ui.del->setEnabled(!m_readOnly);
}

// Print and Preview start printdock for any whole number; a failed start is reported.
void TMainForm::Print()
{
    // Only a whole number is printed, and stamp receives it before printdock starts.
    const std::optional<qint64> number = document::wholeNumber(nomer->text());
    if (!number)
        return;
    stamp(*number);
    startPrintdock(*printlineFor(printReportId()));
}

void TMainForm::Preview()
{
    // Preview stamps nothing and starts printdock only when a printline exists.
    if (const std::optional<QString> printline = printlineFor(printReportId()))
        startPrintdock(*printline);
}

} // namespace protocol
