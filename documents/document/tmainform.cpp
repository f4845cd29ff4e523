/*
 * The shared document window of every module. The constructor reads the start options, starts
 * opening the session on a thread of its own while the window is built, and wires the lines query
 * (SQLQuery1), the header query (SQLQuery2) and the tool bar. start() then runs FormCreate, which
 * waits for that session, runs the setscript and proposes a new document. Changing the number
 * field runs nomerChange, which checks the header, the claim and the reopen right before it
 * reopens the lines. Every change of the lines reopens the header, whose after-open fills the
 * header box. Adds of lines go through addLine's claims, and printing stamps the header before it
 * hands off to printdock.
 */
#include "documents/document/tmainform.h"

#include "common/app/moduleconnection.h"
#include "common/app/suitedatabase.h"
#include "common/cipher.h"
#include "common/commandline.h"
#include "common/proforma.h"
#include "common/siteaddresses.h"
#include "common/options.h"
#include "common/process.h"
#include "common/seams/desktop.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "common/version.h"
#include "common/widgets/dbgrid.h"
#include "common/widgets/gridcolumns.h"
#include "common/seams/everydayrefusal.h"
#include "common/widgets/enterchain.h"
#include "documents/document/rules.h"

#include <QGuiApplication>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include <exception>
#include <stdexcept>

namespace document {

using vtl::widgets::DBGridColumn;
using vtl::widgets::column;
using vtl::widgets::hiddenColumn;

namespace {

// `@user` is the session variable that the setscript sets. No row, or an empty value, counts as
// allowed, and so does "1". Any other value denies the reopen of a locked document.
const char *const rightsSql =
    "select allowed from vtl_rights where description='editfinished' and userid=@user";

// Text that wholeNumber rejects binds as a null QVariant instead of a number, so the query still
// opens. For example, "125" binds as 125.
QVariant boundNumber(const QString &text)
{
    const std::optional<qint64> value = wholeNumber(text);
    return value ? QVariant(*value) : QVariant();
}

} // namespace

TMainForm::TMainForm(const Definition &definition, const QString &lang, const QStringList &arguments,
                     QWidget *parent)
    : QMainWindow(parent)
    , SQLQuery1(&MySQL51)
    , SQLQuery2(&MySQL51)
    , SQLQuery3(&MySQL51)
    , SQLScript1(&MySQL51)
    , lang(lang)
    , m_definition(definition)
    , m_arguments(arguments)
{
    // The start-up's round trips to the server need no window: they run on a thread of their
    // own while the window is built, and FormCreate takes their outcome where it ran them.
    try {
        // An exception can't be shown while the window is still being built, so it is kept and
        // FormCreate rethrows it as its first step.
        readConnection();
    } catch (...) {
        m_optionsFailure = std::current_exception();
    }
    if (!m_optionsFailure)
        m_opening = std::async(std::launch::async, [this] { openSession(); });
    // setupUi runs on the GUI thread while openSession may still be running, which is why
    // openSession uses only MySQL51.
    setupUi(this);
    DBGrid1->setQuery(&SQLQuery1);
    DBGrid2->setColumns(summaryColumns());
    DBGrid2->setQuery(&SQLQuery2);

    SQLQuery1.addBeforeOpen([this](vtl::db::Query &) { SQLQuery1BeforeOpen(); });
    // Every change of the lines (open, scroll, a value) reopens the header, so the
    // Summary grid follows the database.
    SQLQuery1.addDataChange([this](vtl::db::Query &, int) { reopenHeader(); });
    // The header's parameters are bound again at each open, from the number field's current text.
    SQLQuery2.addBeforeOpen([this](vtl::db::Query &) {
        SQLQuery2.setParam(QStringLiteral("TIP"), tip);
        SQLQuery2.setParam(QStringLiteral("NOMER"), boundNumber(nomer->text()));
    });
    SQLQuery2.addAfterOpen([this](vtl::db::Query &) { SQLQuery2AfterOpen(); });

    // Each action runs through handle, so a thrown error ends with a message box instead of
    // leaving the slot.
    connect(add, &QAction::triggered, this, [this] { handle([this] { newdok(); }); });
    connect(ToolButton2, &QAction::triggered, this, [this] { handle([this] { Print(); }); });
    connect(ToolButton3, &QAction::triggered, this, [this] { handle([this] { Preview(); }); });
    connect(help, &QAction::triggered, this, &TMainForm::helpClick);
    connect(ToolButton1, &QAction::triggered, this, &QWidget::close);
    connect(DBGrid2, &vtl::widgets::DBGrid::editingDone, this, [this] { handle([this] { DBGrid2EditingDone(); }); });
    connect(DBGrid2, &vtl::widgets::DBGrid::cellDoubleClicked, this, [this] { handle([this] { DBGrid2DblClick(); }); });
}

TMainForm::~TMainForm() = default;

void TMainForm::placeBoxes(QWidget *boxes, vtl::widgets::ButtonEdit *nomerField, vtl::widgets::DateEdit *datField,
                           vtl::widgets::Edit *klientField, QLabel *klnameField)
{
    // Index 0 places the module's boxes above the lines grid in formLayout.
    formLayout->insertWidget(0, boxes);
    nomer = nomerField;
    dat = datField;
    klient = klientField;
    klname = klnameField;
    // textChanged fires on each keystroke and also whenever code calls setText with different
    // text. That way newdok and a chosen document reach nomerChange too.
    connect(nomer, &QLineEdit::textChanged, this, [this] { handle([this] { nomerChange(); }); });
    connect(nomer, &vtl::widgets::ButtonEdit::buttonClicked, this, [this] { handle([this] { nomerButtonClick(); }); });
    // A module that returns null from nomerNext leaves Enter without effect.
    vtl::widgets::onEnter(nomer, [this] {
        if (QWidget *next = nomerNext())
            vtl::widgets::moveFocus(nomer, next);
    });
}

void TMainForm::setDeniedNotice(QWidget *notice)
{
    // Only one notice is kept. A later call replaces the widget that nomerChange shows and hides.
    m_deniedNotice = notice;
    // A note band, not an error: the window itself works, only this document stays closed.
    m_deniedNotice->setStyleSheet(QStringLiteral(
        "QLabel { background: #fff4ce; color: #5c4400; border: 1px solid #e6c96b; border-radius: 3px; padding: 4px 8px; }"));
    m_deniedNotice->hide();
}

void TMainForm::addTools(const QList<QAction *> &actions, QAction *before)
{
    ToolBar1->insertActions(before, actions);
}

void TMainForm::start()
{
    // The installed catalogue translates a window when it is polished: now, as its
    // definition is loaded, so that start-up changes its texts on top of the translation.
    ensurePolished();
    // The dialog factories read tip, lang and m_proforma only when the dialogs are made, after
    // FormCreate has set tip.
    FormCreate();
    SearchForm.setFactory([this] {
        return std::make_unique<vtl::TSearchForm>(MySQL51, vtl::TSearchForm::Variant::Documents, lang, this);
    });
    DokumentiForm.setFactory([this] {
        return std::make_unique<vtl::TDokumentiForm>(
            MySQL51, vtl::TDokumentiForm::Setup{m_definition.documents, lang, int(tip), m_proforma}, this);
    });
}

QString TMainForm::option(QChar shortName, const QString &longName) const
{
    return vtl::option(shortName, longName, m_arguments);
}

QString TMainForm::headerTable() const
{
    return m_proforma ? vtl::proformaTables(m_definition.headerTable) : m_definition.headerTable;
}

void TMainForm::startProformaMode()
{
    // Only the statements set on SQLQuery1 and SQLQuery2 now are rewritten. SQLQuery3 follows the
    // mode through headerTable() each time it is used.
    m_proforma = true;
    setWindowTitle(QStringLiteral("Proforma ") + windowTitle());
    for (vtl::db::Query *query : {&SQLQuery1, &SQLQuery2}) {
        query->setSql(vtl::proformaTables(query->sql()));
        query->setInsertSql(vtl::proformaTables(query->insertSql()));
        query->setUpdateSql(vtl::proformaTables(query->updateSql()));
        query->setDeleteSql(vtl::proformaTables(query->deleteSql()));
    }
}

void TMainForm::handle(const std::function<void()> &handler)
{
    vtl::guarded(this, handler);
}

// Window start-up: an error ends it with its message, and the window opens as it is.
void TMainForm::FormCreate()
{
    // The whole start-up runs in a single handle, so the first error skips the remaining steps.
    // For example, a failing databaseCheck rethrown by get() means no setscript and no proposal.
    handle([this] {
        if (m_optionsFailure)
            std::rethrow_exception(m_optionsFailure);
        startupCaption();
        // This waits for openSession, and any exception it threw comes out here on the GUI thread.
        m_opening.get();
        runSetscript();
        newdok();
        afterFirstProposal();
    });
}

// The client library is linked into the program, so there is no library to load first.
void TMainForm::readConnection()
{
    MySQL51.setSettings(vtl::moduleConnection(m_arguments));
    tip = vtl::requireWhole(option(u't', QStringLiteral("tip")));
}

// The start-up steps between the caption and the setscript: they use only the connection.
void TMainForm::openSession()
{
    vtl::openSuiteDatabase(MySQL51);
    // The shared preamble runs first, then the module's own statements, both per session so that a
    // reconnection repeats them.
    for (const QString &statement : vtl::connectionPreamble() + m_definition.preamble)
        MySQL51.execForSession(statement);
    if (m_definition.databaseCheck)
        m_definition.databaseCheck(MySQL51);
}

namespace {

QString documentText(const char *identifier, const char *english)
{
    return QCoreApplication::translate("document", english, identifier);
}

QString withDetail(const QString &text, const QString &detail)
{
    return detail.isEmpty() ? text : text + QStringLiteral("\n\n") + detail;
}

} // namespace

// A setscript that is not made only of "set @<name>:=<whole number>;" is not run and
// counts as missing.
void TMainForm::runSetscript()
{
    const QString enciphered = option(u'q', QStringLiteral("query"));
    QString script = vtl::decrypt(enciphered);
    // Double quotes are removed before the statements are checked and run.
    script.remove(u'"');
    // A missing script ends the program without a message when the module requires one. A script
    // that is present but refused is also announced.
    if (enciphered.isEmpty() || !vtl::setscriptStatements(script)) {
        m_terminate = setscriptRequired();
        // A script that is there but refused is a faulty start line: the clerk learns why the
        // program ends, after start-up has gone on to its end.
        if (m_terminate && !enciphered.isEmpty()) {
            const QString refusal = documentText("tmainform.badsetscript.message",
                                                 "The start line's setscript (option -q) is refused: it may hold only "
                                                 "statements \"set @name:=whole number;\". The program ends.");
            qWarning("%s", qUtf8Printable(refusal));
            vtl::showError(refusal, this);
        }
        return;
    }
    // When a script is required, a valid one that never sets @user still ends the program.
    if (setscriptRequired() && !script.contains(QLatin1String("set @user")))
        m_terminate = true;
    SQLScript1.setScript(script);
    // Kept for the session: a reconnection sets the user again.
    for (const QString &statement : SQLScript1.statements())
        MySQL51.execForSession(statement);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow runs on the first show only, so the version is appended to the caption once.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// The dialogs serve later actions only: they are made once the window's first frame is
// painted, so that neither the first screen nor that frame waits for them.
void TMainForm::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (m_painted)
        return;
    m_painted = true;
    // A zero timer runs after the current paint returns, so the first frame is not held up by
    // making the dialogs.
    QTimer::singleShot(0, this, [this] {
        SearchForm.make();
        DokumentiForm.make();
    });
}

void TMainForm::FormShow()
{
    setWindowTitle(windowTitle() + u' ' + vtl::getversionstring());
    QGuiApplication::setApplicationDisplayName(windowTitle());
    layOutRows();
}

void TMainForm::newdok()
{
    // The claim is renewed before numbering, so the proposed number is a new document under this
    // window's claim.
    m_claim.renew();
    beforeNumbering();
    SQLQuery3.setSql(numberProposalSql(headerTable(), m_definition.typeTable));
    SQLQuery3.setParam(QStringLiteral("TIP"), tip);
    SQLQuery3.open();
    // An empty result means the series has no documents, so the definition's firstNumber is used.
    // setText then runs nomerChange for the proposed number.
    nomer->setText(SQLQuery3.isEmpty() ? m_definition.firstNumber : SQLQuery3.field(QStringLiteral("nomer")).toString());
    dat->setDate(QDate::currentDate());
    afterProposal();
    // During FormCreate the window is not yet visible, so focus is only set when newdok runs
    // later.
    if (isVisible()) {
        if (QWidget *next = newdokFocus())
            next->setFocus();
    }
}

void TMainForm::SQLQuery1BeforeOpen()
{
    SQLQuery1.setParam(QStringLiteral("TIP"), tip);
    SQLQuery1.setParam(QStringLiteral("NOMER"), boundNumber(nomer->text()));
}

void TMainForm::DBGrid1EditingDone()
{
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        return;
    // A line without a key is a row the grid appended. It has nothing behind it, so the typed
    // values are dropped.
    if (SQLQuery1.field(QStringLiteral("pkey")).isNull()) {
        SQLQuery1.cancelUpdates();
        return;
    }
    // edit followed by post hands the grid's values to the update statement.
    SQLQuery1.edit();
    SQLQuery1.post();
    // A refused change (a quantity the document does not allow): the grid shows the stored
    // line again beside the refusal, which names the column.
    vtl::applyOrTakeBack(SQLQuery1, DBGrid1->selectedTitle(windowTitle()));
    // The header's total has followed the stored line.
    reopenHeader();
}

void TMainForm::connectLinesGrid()
{
    connect(DBGrid1, &vtl::widgets::DBGrid::editingDone, this, [this] { handle([this] { DBGrid1EditingDone(); }); });
}

void TMainForm::delClick()
{
    // Only "bg" selects Bulgarian. Every other language gets the English question.
    const bool bg = lang == QLatin1String("bg");
    const vtl::Answer answer =
        vtl::confirm(bg ? QStringLiteral("Изтриване") : QStringLiteral("Delete"),
                     bg ? QStringLiteral("Наистина ли искате да изтриете този ред?")
                        : QStringLiteral("Are you sure you want to delete this item?"),
                     this);
    // The lines are checked after the answer, so the question is shown even when there is no line
    // to delete.
    if (answer != vtl::Answer::Yes || !SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        return;
    SQLQuery1.remove();
    // A line other rows depend on stays: the grid shows it again beside the refusal.
    vtl::applyOrTakeBack(SQLQuery1, windowTitle());
    // Reopening the lines also reopens the header through the data-change callback.
    reopenLines();
}

void TMainForm::reopenLines()
{
    SQLQuery1.close();
    SQLQuery1.open();
}

QString TMainForm::resultNumber()
{
    // @result is a session variable left by a stored routine called earlier on the same
    // connection.
    SQLQuery3.setSql(QStringLiteral("select @result as nomer"));
    SQLQuery3.open();
    return SQLQuery3.field(QStringLiteral("nomer")).toString();
}

void TMainForm::bindClaim()
{
    m_claim.bind(MySQL51);
}

void TMainForm::dropClaim()
{
    // Once cleared, the claim is bound again, so the session's @doc_claim no longer names the new
    // document.
    if (m_claim.isEmpty())
        return;
    m_claim.clear();
    m_claim.bind(MySQL51);
}

bool TMainForm::addLine(const LineAdd &add)
{
    // The typed line of an Add whose outcome is still unknown: when it was stored after
    // all, it is not sent again.
    if (m_lineClaim.pending() && settleLostAdd(add, {}, false))
        return false;
    try {
        // The line claim carries the document claim's token, so a later read-back can find a line
        // stored under it.
        m_lineClaim.begin(MySQL51, m_claim.token());
        add.store();
    } catch (const vtl::db::Error &error) {
        // Any error other than a lost connection releases the line claim and reaches handle as
        // usual.
        if (!error.connectionLost()) {
            m_lineClaim.done();
            throw;
        }
        // After a loss the claim stays held until settle reads back what became of the Add. Either
        // way the module's usual follow-up is skipped (false).
        settleLostAdd(add, error.message(), true);
        return false;
    }
    m_lineClaim.done();
    return true;
}

bool TMainForm::settleLostAdd(const LineAdd &add, const QString &detail, bool announceNotStored)
{
    LineClaim::Outcome outcome;
    try {
        // In proforma mode the lines table is mapped like the queries, so the read-back looks
        // where the Add wrote.
        outcome = m_lineClaim.settle(MySQL51, m_proforma ? vtl::proformaTables(add.lineTable) : add.lineTable,
                                     headerTable(), m_claim.token(), tip);
    } catch (const vtl::db::Error &error) {
        if (!error.connectionLost())
            throw;
        // If the server still can't be reached, the user is told to press Add again, and the next
        // addLine settles first.
        throw std::runtime_error(
            withDetail(documentText("tmainform.addunknown.message",
                                    "The connection to the server was lost while the line was added, and the server "
                                    "cannot be reached now. What you typed is kept: press Add again when the server "
                                    "is back, and the line is stored once."),
                       detail.isEmpty() ? error.message() : detail)
                .toStdString());
    }
    // A valid, non-null number means a header exists now. It is shown, and later lines go by that
    // number instead of the claim.
    const bool documentStored = outcome.number.isValid() && !outcome.number.isNull();
    if (documentStored) {
        nomer->setText(outcome.number.toString());
        dropClaim();
    }
    if (outcome.stored)
        add.clearTyped();
    // A first line that was not stored leaves no document to show, and the fields as typed.
    if (documentStored || SQLQuery1.isOpen())
        reopenLines();
    if (outcome.stored)
        vtl::showMessage(withDetail(documentText("tmainform.addstored.message",
                                                 "The connection to the server was lost while the line was added. "
                                                 "The line was stored in document %1, shown now.")
                                        .arg(outcome.number.toString()),
                                    detail),
                         this);
    else if (announceNotStored)
        vtl::showMessage(withDetail(!add.notStoredText.isEmpty()
                                        ? add.notStoredText
                                        : documentText("tmainform.addnotstored.message",
                                                       "The connection to the server was lost while the line was "
                                                       "added. The line was not stored; what you typed is kept: press "
                                                       "Add to store it."),
                                    detail),
                         this);
    return outcome.stored;
}

void TMainForm::reopenHeader()
{
    // This runs inside the lines query's data-change callback, so an error becomes a message box
    // instead of going back into the query.
    handle([this] {
        SQLQuery2.close();
        SQLQuery2.open();
    });
}

void TMainForm::SQLQuery2AfterOpen()
{
    fillHeaderBox({{klient, QStringLiteral("kod_kl")}, {klname, QStringLiteral("klname")}, {dat, QStringLiteral("dat")}});
}

void TMainForm::fillHeaderBox(const QList<QPair<QWidget *, QString>> &fields)
{
    // Without a header row, every field is emptied instead of keeping the previous document's
    // values.
    const bool row = !SQLQuery2.isEmpty();
    for (const auto &[control, field] : fields) {
        const QString text = row ? SQLQuery2.field(field).toString() : QString();
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setText(text);
        else if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(text);
    }
}

bool TMainForm::documentShown()
{
    // An open, non-empty lines query whose nomer field is non-empty counts as a document whose
    // header may be saved.
    return SQLQuery1.isOpen() && !SQLQuery1.isEmpty() && !SQLQuery1.field(QStringLiteral("nomer")).toString().isEmpty();
}

// A row the grid appended has no header behind it and is discarded.
void TMainForm::DBGrid2EditingDone()
{
    // The Insert state means the grid appended a row.
    if (documentShown() && SQLQuery2.state() != vtl::db::Query::State::Insert) {
        SQLQuery2.edit();
        SQLQuery2.post();
        // A refused cell (a remark too long) shows what is stored again, and the next
        // change of the header is saved without it.
        vtl::applyOrTakeBack(SQLQuery2, DBGrid2->selectedTitle(windowTitle()));
        // refresh reloads the row, so the grid shows what the server stored.
        SQLQuery2.refresh();
    } else {
        SQLQuery2.cancelUpdates();
    }
}

QString TMainForm::paymentPickSql() const
{
    // HAVING filters on the aliases kod and name, which the search dialog fills through :KOD and
    // :NAME.
    return QStringLiteral("select id as kod,name as name from vtl_type_pay having kod like :KOD and name like :NAME");
}

void TMainForm::DBGrid2DblClick()
{
    // Only a double click on the Payment column counts, and only with a header row and a module
    // that stores the pick.
    if (DBGrid2->column(DBGrid2->selectedColumn()).field != QLatin1String("tippayname") || !SQLQuery2.isOpen() ||
        SQLQuery2.isEmpty() || !paymentPickStores())
        return;
    // The name filter is cleared so that the dialog lists every payment type.
    SearchForm->name_ed->clear();
    if (!SearchForm->pick(paymentPickSql()))
        return;
    const QString kod = SearchForm->kod();
    const QString name = SearchForm->name();
    SQLQuery2.edit();
    // The code and the name are stored together, and applyUpdates writes them at once instead of
    // waiting for the cell to be left.
    SQLQuery2.field(QStringLiteral("tippaykod")).setValue(kod);
    SQLQuery2.field(QStringLiteral("tippayname")).setValue(name);
    SQLQuery2.post();
    SQLQuery2.applyUpdates();
}

void TMainForm::nomerButtonClick()
{
    if (!DokumentiForm->choose())
        return;
    // setText runs nomerChange for the chosen document before the module's afterDocumentChosen
    // step.
    nomer->setText(DokumentiForm->nomer());
    afterDocumentChosen();
}

void TMainForm::chexisting()
{
    SQLQuery2.close();
    SQLQuery2.open();
    exists = !SQLQuery2.isEmpty();
    if (exists) {
        // Locked means the header has a print time that isPrinted accepts, or its creator differs
        // from its user.
        locked = isPrinted(SQLQuery2.field(QStringLiteral("tim")).value()) ||
                 SQLQuery2.field(QStringLiteral("dilarkod")).toString() !=
                     SQLQuery2.field(QStringLiteral("userkod")).toString();
    }
    // Without shown lines the header is closed again, so the Summary grid stays empty for a
    // document that is not open.
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        SQLQuery2.close();
}

void TMainForm::nomerChange()
{
    m_denied = false;
    if (m_deniedNotice)
        m_deniedNotice->hide();
    beforeNomerChange();
    chexisting();
    // The header is closed here, so it is reopened only through the lines.
    SQLQuery2.close();
    // A number without a document starts a new one, which the window claims.
    if (exists)
        dropClaim();
    else if (m_claim.isEmpty())
        m_claim.renew();
    if (!exists) {
        SQLQuery1.close();
        SQLQuery2.close();
        return;
    }
    SQLQuery3.setSql(QString::fromLatin1(rightsSql));
    SQLQuery3.open();
    const QString allowed = SQLQuery3.isEmpty() ? QString() : SQLQuery3.field(QStringLiteral("allowed")).toString();
    // For example, allowed "0" on a printed document denies the reopen, while a missing rights row
    // never does.
    if (!allowed.isEmpty() && allowed != QLatin1String("1") && locked) {
        m_denied = true;
        showDenied();
        SQLQuery1.close();
        SQLQuery2.close();
        if (m_deniedNotice)
            m_deniedNotice->show();
    } else if (isVisible() && mayReopenLines()) {
        SQLQuery1.close();
        SQLQuery1.open();
    }
}

bool TMainForm::mayReopenLines() const
{
    return wholeNumber(nomer->text()).has_value();
}

std::optional<QString> TMainForm::printlineFor(qint64 reportId) const
{
    const std::optional<qint64> number = wholeNumber(nomer->text());
    if (!number)
        return std::nullopt;
    const vtl::db::ConnectionSettings &settings = MySQL51.settings();
    // The printline carries the connection, the report and a setscript binding num and typ to the
    // document.
    return vtl::printline(
        vtl::connectionargs(settings.database, settings.user, settings.password, settings.host, settings.port),
        reportId, vtl::setscript({{QStringLiteral("num"), *number}, {QStringLiteral("typ"), tip}}));
}

void TMainForm::stamp(qint64 number)
{
    // The time is stamped only while tim is '00:00:00', so printing again keeps the first print
    // time.
    MySQL51.exec(QStringLiteral("update %1 set tim=curtime() where num=:NOMER and typ=:TIP and tim='00:00:00'")
                     .arg(headerTable()),
                 {{QStringLiteral("NOMER"), number}, {QStringLiteral("TIP"), tip}});
}

void TMainForm::handOff(const QString &printline)
{
    // chexisting refreshes exists, and printdock starts only for a document with a header.
    chexisting();
    if (exists)
        startPrintdock(printline);
}

void TMainForm::startPrintdock(const QString &printline) const
{
    if (!vtl::programExists(QStringLiteral("printdock")))
        throw std::runtime_error(lang == QLatin1String("bg")
                                     ? "Програмата printdock липсва в папката на програмите, затова документът не може "
                                       "да бъде отпечатан или прегледан."
                                     : "printdock is not in the program folder, so the document cannot be printed or previewed.");
    vtl::startDetached(printline);
}

void TMainForm::Print()
{
    const std::optional<qint64> number = wholeNumber(nomer->text());
    if (!number)
        return;
    // The stamp is written before printdock starts. The printline cannot be empty here because the
    // same text was just found to be a whole number.
    stamp(*number);
    // The Summary grid shows the stamp also when printdock does not start.
    std::exception_ptr failure;
    try {
        handOff(*printlineFor(printReportId()));
    } catch (...) {
        // The failure is held so that the header can first be reopened to show the stamp, and it
        // is then rethrown to handle.
        failure = std::current_exception();
    }
    if (exists) {
        SQLQuery2.close();
        SQLQuery2.open();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TMainForm::Preview()
{
    // Preview stamps nothing and does nothing when the number field holds no whole number.
    if (const std::optional<QString> printline = printlineFor(previewReportId()))
        handOff(*printline);
}

void TMainForm::helpClick()
{
    vtl::openUrl(vtl::helpUrl(lang, m_definition.helpPage), lang, this);
}

QList<DBGridColumn> TMainForm::summaryColumns() const
{
    const bool editable = true;
    QList<DBGridColumn> columns{
        hiddenColumn(m_definition.counterpartyField),
        hiddenColumn(QStringLiteral("klname")),
        hiddenColumn(QStringLiteral("dds")),
        hiddenColumn(QStringLiteral("tippaykod")),
        column(m_definition.totalTitle, QStringLiteral("sumapl"), 225, QStringLiteral("0.00"), m_definition.totalEditable),
        column(QStringLiteral("Payment"), QStringLiteral("tippayname"), 188),
        column(QStringLiteral("Net D"), QStringLiteral("dni"), 138, {}, editable),
        column(QStringLiteral("Due Date"), QStringLiteral("dat_cash"), 125, {}, editable),
        column(QStringLiteral("Remark"), QStringLiteral("remark"), 312, {}, editable),
    };
    // The VAT Remark column is added only for modules whose definition asks for it, between Remark
    // and Printed.
    if (m_definition.vatRemark)
        columns.append(column(QStringLiteral("VAT Remark"), QStringLiteral("dds_remark"), 188, {}, editable));
    // nomer and tip stay hidden because the header row needs them but the grid does not show them.
    columns.append({column(QStringLiteral("Printed"), QStringLiteral("tim"), 100),
                    column(QStringLiteral("Creator"), QStringLiteral("dilar"), 250), hiddenColumn(QStringLiteral("nomer")),
                    hiddenColumn(QStringLiteral("tip"))});
    return columns;
}

} // namespace document
