/*
 * Runs the payments window for one counterparty. The upper grid lists its documents dated within
 * the range or still unpaid. The lower grid lists the payments of the current document, and those
 * payments can be added, edited, retyped or deleted. With the "item" option set to "d", each
 * statement is rewritten to the delivery twins of the sales tables. Moving in the documents
 * reopens the payments. Each payment change reopens the documents so their paid totals are read
 * afresh. Print starts an external report for the counterparty.
 */
#include "lists/payments/tmainform.h"

#include "common/commandline.h"
#include "common/formats.h"
#include "common/options.h"
#include "common/process.h"
#include "common/seams/everydayrefusal.h"
#include "common/widgets/gridcolumns.h"
#include "lists/registers/deletequestion.h"

#include <QDir>
#include <QHeaderView>
#include <stdexcept>
#include <QKeyEvent>
#include <QRegularExpression>

namespace payments {

using vtl::widgets::column;
using vtl::widgets::hiddenColumn;

namespace {

// A document appears when it is dated within d1..d2 or still has total minus paid other than zero,
// so open balances show whatever the range. Zero-total documents never appear. Rows are ordered by
// date, type and number.
const char *const documentsSql =
    "select vtl_sales_mast.dat, vtl_sales_mast.num as nomer, vtl_type_sales.id as tip, vtl_type_sales.name as tipname, "
    "vtl_cp.name as klient, vtl_sales_mast.total as sumapl, vtl_sales_mast.paid as plsuma, vtl_sales_mast.dat_cash, "
    "vtl_type_pay.id as tippaykod, vtl_type_pay.name as tippayname from vtl_sales_mast,vtl_cp,vtl_type_sales,vtl_type_pay "
    "where ((vtl_sales_mast.dat>=:d1 and vtl_sales_mast.dat<=:d2) or vtl_sales_mast.total-vtl_sales_mast.paid<>0) and "
    "vtl_sales_mast.id_cp=:klient and vtl_sales_mast.typ<>6 and vtl_sales_mast.id_cp=vtl_cp.id and "
    "vtl_type_sales.id=vtl_sales_mast.typ and vtl_type_pay.id=vtl_sales_mast.type_pay and vtl_sales_mast.total<>0 "
    "order by 1,vtl_sales_mast.typ,2";
// Payments of the one document given by :tip and :nomer, highest pkey first.
const char *const paymentsSql =
    "select vtl_sales_cash.pkey, vtl_sales_cash.dat, vtl_sales_cash.num as nomer, vtl_sales_cash.typ as tip, "
    "vtl_type_sales.name as tipname, vtl_type_pay.name as tippay, vtl_sales_cash.amount as suma, "
    "vtl_type_pay.id as tippaykod from vtl_sales_cash,vtl_type_pay,vtl_type_sales where vtl_sales_cash.typ=:tip and "
    "vtl_sales_cash.num=:nomer and vtl_sales_cash.type_pay=vtl_type_pay.id and vtl_type_sales.id=vtl_sales_cash.typ "
    "order by 1 desc";
const char *const paymentUpdate = "update vtl_sales_cash set amount=:SUMA, type_pay=:TIPPAYKOD where pkey=:PKEY";
const char *const paymentDelete = "delete from vtl_sales_cash where pkey=:PKEY";
// The amount is not set here; the new row takes the column's default until it is edited in the
// grid.
const char *const paymentInsert =
    "insert into vtl_sales_cash (dat, num, typ, type_pay) values (curdate(), :NOMER, :TIP, :TIPPAYKOD)";
// Both pick statements filter with LIKE on the id and the name.
const char *const counterpartyPickSql =
    "select id as kod,name as name from vtl_cp where id>0 and id like :KOD and name like :NAME";
const char *const paymentTypePickSql = "select id as kod,name from vtl_type_pay where id like :KOD and name like :NAME";

// The receipt twins of the sales family's tables, for payments made.
QString forMode(const char *statement, bool made)
{
    QString sql = QString::fromLatin1(statement);
    if (made) {
        sql.replace(QRegularExpression(QStringLiteral("vtl_sales_mast"), QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("vtl_del_mast"));
        sql.replace(QRegularExpression(QStringLiteral("vtl_sales_cash"), QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("vtl_del_cash"));
        sql.replace(QRegularExpression(QStringLiteral("vtl_type_sales"), QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("vtl_type_del"));
    }
    return sql;
}

vtl::widgets::DBGridColumn tinted(vtl::widgets::DBGridColumn column)
{
    column.color = vtl::widgets::editableTint;
    return column;
}

} // namespace

// `made` is fixed at construction from the "item" option, and every statement follows it.
TMainForm::TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent)
    : RegisterWindow(lang, arguments, QStringLiteral("payments.html"), parent)
    , made(vtl::option(u'i', QStringLiteral("item"), arguments) == QLatin1String("d"))
    , SQLQuery1(&MySQL51)
    , SQLQuery2(&MySQL51)
{
    setupUi(this);
    SearchForm = std::make_unique<vtl::TSearchForm>(MySQL51, vtl::TSearchForm::Variant::Payments, lang, this);
    // A date the field refuses stops the open with that field's message. The counterparty is
    // dereferenced without a check, because filterChange and reopenDocuments both open SQLQuery1
    // only after counterparty() holds a value.
    SQLQuery1.addBeforeOpen([this](vtl::db::Query &) {
        // A missing or impossible date would compare as the widest range.
        for (const vtl::widgets::DateEdit *date : {d1, d2})
            if (const std::optional<QString> refused = date->refusal())
                throw std::runtime_error(refused->toStdString());
        SQLQuery1.setParam(QStringLiteral("d1"), d1->date().toString(QStringLiteral("yyyy-MM-dd")));
        SQLQuery1.setParam(QStringLiteral("d2"), d2->date().toString(QStringLiteral("yyyy-MM-dd")));
        SQLQuery1.setParam(QStringLiteral("klient"), *counterparty());
    });
    // Every data change reported by the documents query reloads the payments of its current row.
    SQLQuery1.addDataChange([this](vtl::db::Query &, int) { handle([this] { openPayments(); }); });
    // After each open, every field of the payments query is made not required.
    SQLQuery2.addAfterOpen([this](vtl::db::Query &) {
        for (int c = 0; c < SQLQuery2.fieldCount(); ++c)
            SQLQuery2.setRequired(c, false);
    });

    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumns({column(QStringLiteral("Date"), QStringLiteral("dat"), 100),
                         column(QStringLiteral("Number"), QStringLiteral("nomer"), 100),
                         hiddenColumn(QStringLiteral("tip")),
                         column(QStringLiteral("Type"), QStringLiteral("tipname"), 160),
                         column(QStringLiteral("Counterparty"), QStringLiteral("klient"), 260),
                         column(QStringLiteral("Total Value"), QStringLiteral("sumapl"), 120, QStringLiteral("0.00")),
                         column(QStringLiteral("Paid"), QStringLiteral("plsuma"), 120, QStringLiteral("#,###,##0.00")),
                         column(QStringLiteral("Due Date"), QStringLiteral("dat_cash"), 100),
                         hiddenColumn(QStringLiteral("tippaykod")),
                         column(QStringLiteral("Payment"), QStringLiteral("tippayname"), 160)});
    DBGrid1->setQuery(&SQLQuery1);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    // Column indexes 5 and 6 here are Payment and Paid, the only ones keepPaymentColumn lets the
    // cursor rest on.
    DBGrid2->setColumns({hiddenColumn(QStringLiteral("pkey")),
                         column(QStringLiteral("Date"), QStringLiteral("dat"), 100),
                         column(QStringLiteral("Number"), QStringLiteral("nomer"), 100),
                         hiddenColumn(QStringLiteral("tip")),
                         column(QStringLiteral("Type"), QStringLiteral("tipname"), 160),
                         tinted(column(QStringLiteral("Payment"), QStringLiteral("tippay"), 160)),
                         column(QStringLiteral("Paid"), QStringLiteral("suma"), 120, QStringLiteral("0.00"), true),
                         hiddenColumn(QStringLiteral("tippaykod"))});
    DBGrid2->setQuery(&SQLQuery2);

    connect(addbtn, &QAction::triggered, this, [this] { handle([this] { addbtnClick(); }); });
    connect(delbtn, &QAction::triggered, this, [this] { handle([this] { delbtnClick(); }); });
    connect(printbtn, &QAction::triggered, this, [this] { handle([this] { printbtnClick(); }); });
    connect(ToolButton2, &QAction::triggered, this, &TMainForm::helpClick);
    connect(closebtn, &QAction::triggered, this, &QWidget::close);
    connect(klient, &vtl::widgets::ButtonEdit::buttonClicked, this, [this] { handle([this] { klientButtonClick(); }); });
    connect(DBGrid1, &vtl::widgets::DBGrid::cellDoubleClicked, this, [this] { handle([this] { addbtnClick(); }); });
    connect(DBGrid2, &vtl::widgets::DBGrid::editingDone, this, [this] { handle([this] { DBGrid2EditingDone(); }); });
    connect(DBGrid2, &vtl::widgets::DBGrid::cellDoubleClicked, this,
            [this](int column) { handle([this, column] { DBGrid2DblClick(column); }); });
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { keepPaymentColumn(); });
    connect(klient, &QLineEdit::textChanged, this, [this] { handle([this] { filterChange(); }); });
    for (vtl::widgets::DateEdit *date : {d1, d2}) {
        // The dates cannot be emptied, and each text change tries to refresh the documents.
        date->setEmptyAllowed(false);
        connect(date, &QLineEdit::textChanged, this, [this] { handle([this] { filterChange(); }); });
    }
    klient->installEventFilter(this);
    // The filter on the viewport receives the mouse releases the grid itself would see.
    DBGrid1->viewport()->installEventFilter(this);
    start();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate()
{
    // Relative paths then resolve from the program's folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    // The payments query gets update and delete statements but no insert. New payments go in
    // through MySQL51.exec in addbtnClick.
    SQLQuery1.setSql(forMode(documentsSql, made));
    SQLQuery2.setSql(forMode(paymentsSql, made));
    SQLQuery2.setUpdateSql(forMode(paymentUpdate, made));
    SQLQuery2.setDeleteSql(forMode(paymentDelete, made));
    connectFromCommandLine();
    // These settings fire textChanged, but filterChange returns while the window is not yet
    // visible.
    d1->setDate(QDate::currentDate());
    d2->setDate(QDate::currentDate());
}

void TMainForm::FormShow()
{
    showCaption(windowTitle());
}

std::optional<qint64> TMainForm::counterparty() const
{
    return vtl::wholeNumber(klient->text());
}

// A document counts only when the open query has a valid current row.
bool TMainForm::hasDocument() const
{
    return SQLQuery1.isOpen() && !SQLQuery1.isEmpty() && SQLQuery1.recNo() >= 0;
}

// A range with a date that is missing or no date keeps the documents as they are: the
// field says what is wrong when it is left.
void TMainForm::filterChange()
{
    // The documents are left as shown while hidden, disconnected, without a whole-number
    // counterparty, or while either date is refused.
    if (!isVisible() || !MySQL51.isOpen() || !counterparty() || d1->refusal() || d2->refusal())
        return;
    SQLQuery1.close();
    SQLQuery1.open();
    openPayments();
}

void TMainForm::openPayments()
{
    // The payments query is closed first, so with no current document the lower grid ends up
    // empty.
    SQLQuery2.close();
    if (!hasDocument())
        return;
    SQLQuery2.setParam(QStringLiteral("tip"), SQLQuery1.field(QStringLiteral("tip")).value());
    SQLQuery2.setParam(QStringLiteral("nomer"), SQLQuery1.field(QStringLiteral("nomer")).value());
    SQLQuery2.open();
}

void TMainForm::klientButtonClick()
{
    // The box is filled only when the pick was accepted and found at least one row; focus returns
    // to it either way.
    if (SearchForm->pick(QString::fromLatin1(counterpartyPickSql)) && !SearchForm->SQLQuery1.isEmpty())
        klient->setText(SearchForm->kod());
    klient->setFocus();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // F1 in the counterparty box opens the pick and is consumed.
    if (watched == klient && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        handle([this] { klientButtonClick(); });
        return true;
    }
    // A released right button marks the current document alone.
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton && hasDocument())
        DBGrid1->selectRow(SQLQuery1.recNo());
    return RegisterWindow::eventFilter(watched, event);
}

void TMainForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return void(close());
    RegisterWindow::keyPressEvent(event);
}

void TMainForm::addbtnClick()
{
    if (!hasDocument())
        return;
    // The new payment takes the document's number, type and payment type, and is dated today.
    MySQL51.exec(forMode(paymentInsert, made),
                 {{QStringLiteral("NOMER"), SQLQuery1.field(QStringLiteral("nomer")).value()},
                  {QStringLiteral("TIP"), SQLQuery1.field(QStringLiteral("tip")).value()},
                  {QStringLiteral("TIPPAYKOD"), SQLQuery1.field(QStringLiteral("tippaykod")).value()}});
    openPayments();
    DBGrid2->setFocus();
    // The cursor goes to the Paid column, index 6, of the current payment row.
    if (!SQLQuery2.isEmpty())
        DBGrid2->setCurrentIndex(DBGrid2->model()->index(SQLQuery2.recNo(), 6));
}

// Only the Payment and the Paid columns take the cursor.
void TMainForm::keepPaymentColumn()
{
    const QModelIndex current = DBGrid2->currentIndex();
    // A cursor landing on any other column moves to Paid in the same row: column 2 becomes column
    // 6.
    if (current.isValid() && current.column() != 5 && current.column() != 6)
        DBGrid2->setCurrentIndex(current.sibling(current.row(), 6));
}

// Without a whole number in the counterparty box the documents stay as they are shown.
void TMainForm::reopenDocuments(const QVariant &type, const QVariant &number)
{
    // The payments are still reloaded.
    if (!counterparty())
        return openPayments();
    SQLQuery1.close();
    SQLQuery1.open();
    // After the reopen the cursor is searched for the document with this type and number. If none
    // matches, it falls back to the first row.
    for (SQLQuery1.first(); !SQLQuery1.eof(); SQLQuery1.next()) {
        if (SQLQuery1.field(QStringLiteral("tip")).value() == type && SQLQuery1.field(QStringLiteral("nomer")).value() == number)
            break;
    }
    if (SQLQuery1.eof())
        SQLQuery1.first();
    if (hasDocument())
        DBGrid1->selectRow(SQLQuery1.recNo());
    openPayments();
}

void TMainForm::DBGrid2EditingDone()
{
    if (!SQLQuery2.isOpen() || SQLQuery2.isEmpty())
        return;
    // edit and post push the grid's change into the query before applyOrTakeBack.
    SQLQuery2.edit();
    SQLQuery2.post();
    const QVariant key = SQLQuery2.field(QStringLiteral("pkey")).value();
    // A row without a key has never been stored, so its change is cancelled instead of written.
    if (key.isNull()) {
        SQLQuery2.cancelUpdates();
        return;
    }
    vtl::applyOrTakeBack(SQLQuery2, DBGrid2->selectedTitle(windowTitle()));
    // The documents are reread so the edited document's paid total is current. The edited payment
    // is then found again by its key and selected.
    reopenDocuments(SQLQuery1.field(QStringLiteral("tip")).value(), SQLQuery1.field(QStringLiteral("nomer")).value());
    if (SQLQuery2.locate(QStringLiteral("pkey"), key))
        DBGrid2->selectRow(SQLQuery2.recNo());
}

void TMainForm::DBGrid2DblClick(int column)
{
    // Only a double click on the Payment column opens the payment-type pick.
    if (DBGrid2->column(column).field != QLatin1String("tippay"))
        return;
    // A cancelled or empty pick, or no payment row, drops pending changes.
    if (!SearchForm->pick(QString::fromLatin1(paymentTypePickSql)) || SearchForm->SQLQuery1.isEmpty()
        || !SQLQuery2.isOpen() || SQLQuery2.isEmpty()) {
        SQLQuery2.cancelUpdates();
        return;
    }
    SQLQuery2.edit();
    // Both the hidden code and the shown name are set, so the update statement gets the code and
    // the grid shows the name.
    SQLQuery2.field(QStringLiteral("tippaykod")).setValue(SearchForm->kod().toLongLong());
    SQLQuery2.field(QStringLiteral("tippay")).setValue(SearchForm->name());
    SQLQuery2.post();
    vtl::applyOrTakeBack(SQLQuery2, DBGrid2->selectedTitle(windowTitle()));
}

void TMainForm::delbtnClick()
{
    // The question is asked in Bulgarian when the window's language is "bg". A refusal, or no
    // payment row, leaves everything as it was.
    if (!registers::confirmDelete(lang == QLatin1String("bg"), this) || !SQLQuery2.isOpen() || SQLQuery2.isEmpty())
        return;
    // The document's type and number are read before the removal, so reopenDocuments can return to
    // this document.
    const QVariant type = SQLQuery1.field(QStringLiteral("tip")).value();
    const QVariant number = SQLQuery1.field(QStringLiteral("nomer")).value();
    SQLQuery2.remove();
    vtl::applyOrTakeBack(SQLQuery2, windowTitle());
    reopenDocuments(type, number);
}

// The counterparty's payment report; the id travels in the setscript as a whole number.
void TMainForm::printbtnClick()
{
    const std::optional<qint64> id = counterparty();
    // Nothing starts without a current document and a whole-number counterparty.
    if (!hasDocument() || !id)
        return;
    const vtl::db::ConnectionSettings &settings = MySQL51.settings();
    // The report runs detached with the connection's own settings. Its number depends on the mode:
    // 21 for `made`, 20 otherwise.
    vtl::startDetached(vtl::printline(
        vtl::connectionargs(settings.database, settings.user, settings.password, settings.host, settings.port),
        made ? 21 : 20, vtl::setscript({{QStringLiteral("idcp"), *id}})));
}

} // namespace payments
