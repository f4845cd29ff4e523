#pragma once
#include "common/db/connection.h"
#include "common/deferred.h"
#include "common/db/query.h"
#include "common/db/script.h"
#include "common/dialogs/tdokumentiform.h"
#include "common/dialogs/tsearchform.h"
#include "common/widgets/buttonedit.h"
#include "common/widgets/dateedit.h"
#include "documents/document/documentclaim.h"
#include "documents/document/lineclaim.h"
#include "ui_tmainform.h"

#include <QMainWindow>
#include <QStringList>

#include <exception>
#include <future>
#include <memory>
#include <optional>

class QLabel;

namespace document {

/// The document window of receipt, receiptfix, sales, salesfix and protocol: tool bar,
/// the module's own boxes, the lines grid and the Summary grid of the document header.
/// It starts the module from its command line (connection, preamble, setscript guard,
/// first proposal), numbers new documents, saves the header as the Summary grid is
/// edited, hands printing to printdock and applies the document lock. Each module
/// derives from it, adds its boxes and says what differs through the virtual steps.
class TMainForm : public QMainWindow, public Ui::TMainForm
{
    Q_OBJECT
public:
    ~TMainForm() override;

    /// Start-up asked the program to end as soon as its event loop starts.
    bool terminateRequested() const { return m_terminate; }

    /// Proposes a new document: the next number of the type's series, today's date.
    void newdok();
    /// Reopens the header of the number field and type: sets `exists` and `locked`.
    void chexisting();
    /// The change of the number field: lock test and reopening of the document.
    virtual void nomerChange();
    /// Print (`ToolButton2Click`): stamps the print time, then starts printdock.
    virtual void Print();
    /// Preview: starts printdock for the document, stamps nothing.
    virtual void Preview();
    /// Delete Item: asks in the configured language; Yes deletes the current line
    /// through the lines query's delete statement and reopens the lines.
    void delClick();

    /// The number field holds a document whose reopen was denied: nothing may be
    /// written to it until the number changes.
    bool denied() const { return m_denied; }

    vtl::db::Connection MySQL51;
    /// The document's lines, parameters TIP and NOMER.
    vtl::db::Query SQLQuery1;
    /// The document's header, shown in the Summary grid, parameters NOMER and TIP.
    vtl::db::Query SQLQuery2;
    /// One-off statements: numbering, rights, results of stored routines.
    vtl::db::Query SQLQuery3;
    /// Runs the setscript (and receipt's stock triggers).
    vtl::db::Script SQLScript1;

    /// The header box fields of every module, from the module's own boxes.
    vtl::widgets::ButtonEdit *nomer = nullptr;
    vtl::widgets::DateEdit *dat = nullptr;
    vtl::widgets::Edit *klient = nullptr;
    QLabel *klname = nullptr;

    /// The two dialogs, made once the window's first frame is painted (or when first used before).
    vtl::Deferred<vtl::TSearchForm> SearchForm;
    vtl::Deferred<vtl::TDokumentiForm> DokumentiForm;

    /// The configured language.
    const QString lang;
    /// The document type, option -t.
    qint64 tip = 0;
    /// The document of the last chexisting has a header; it is printed or another
    /// user's.
    bool exists = false;
    bool locked = false;

protected:
    /// What a module is, beside the steps it overrides.
    struct Definition
    {
        vtl::TDokumentiForm::Module documents;
        QString headerTable;
        QString typeTable;
        QString helpPage;
        /// The proposal for a series without documents: "" or "1".
        QString firstNumber;
        /// The Summary grid's hidden counterparty id column.
        QString counterpartyField = QStringLiteral("kod_kl");
        QString totalTitle = QStringLiteral("Total Value");
        /// Whether the total can be typed into the Summary grid.
        bool totalEditable = false;
        /// sales: the "VAT Remark" column.
        bool vatRemark = false;
        /// The module's statements after the shared preamble of every connection.
        QStringList preamble = {};
        /// Checks the database after the preamble, before the setscript; what it throws ends
        /// the start-up. It runs while the window is built, so it touches only the connection.
        std::function<void(vtl::db::Connection &)> databaseCheck = {};
    };

    /// `arguments` are the program's command-line arguments without the program name.
    TMainForm(const Definition &definition, const QString &lang, const QStringList &arguments,
              QWidget *parent = nullptr);

    /// Puts the module's boxes above the lines grid and takes its header box fields.
    void placeBoxes(QWidget *boxes, vtl::widgets::ButtonEdit *nomer, vtl::widgets::DateEdit *dat,
                    vtl::widgets::Edit *klient, QLabel *klname);
    /// A notice of the module's boxes saying why a document is not opened: shown after a
    /// denied reopen, hidden at the next change of the number.
    void setDeniedNotice(QWidget *notice);
    /// Adds module buttons to the tool bar before `before`.
    void addTools(const QList<QAction *> &actions, QAction *before);
    /// Creates the window the way its definition is loaded (translated), runs the
    /// window start-up and creates the two dialogs. The module constructor's last step.
    void start();

    /// An option of the command line, by short letter or long name.
    QString option(QChar shortName, const QString &longName) const;
    /// The header table of the numbering, the stamp and the documents list.
    QString headerTable() const;
    /// Proforma mode: the lines and header statements work on the proforma tables, and
    /// "Proforma " goes before the caption.
    void startProformaMode();
    bool proforma() const { return m_proforma; }
    QString counterpartyField() const { return m_definition.counterpartyField; }

    /// Runs a handler the way every handler runs: an error ends it with a message box.
    void handle(const std::function<void()> &handler);

    /// Start-up steps that differ between the modules.
    virtual void startupCaption() {}
    virtual bool setscriptRequired() const { return true; }
    virtual void afterFirstProposal() {}
    virtual void layOutRows() {}

    /// newdok steps: before the numbering, after the date, and the field it focuses.
    virtual void beforeNumbering() {}
    virtual void afterProposal() {}
    virtual QWidget *newdokFocus() const { return klient; }

    virtual void SQLQuery1BeforeOpen();
    /// Saves the edited line through the lines query's update statement; a row
    /// without a key (one the grid appended) is discarded. A module connects it to
    /// DBGrid1's editingDone with connectLinesGrid().
    virtual void DBGrid1EditingDone();
    void connectLinesGrid();
    /// Closes and reopens the lines, which reopens the header.
    void reopenLines();
    /// The number the last stored-routine call left in @result, as text.
    QString resultNumber();
    /// Before a storing routine: sets the claim of the new document shown (@doc_claim), or
    /// none when the number field holds an existing document.
    void bindClaim();
    /// The document shown has its header now: further lines go by its number.
    void dropClaim();

    /// A line's Add as the module makes it.
    struct LineAdd
    {
        /// The lines table the Add writes (its sales name in proforma mode too).
        QString lineTable;
        /// Calls the storing routine and reads what it gives back.
        std::function<void()> store;
        /// Empties the fields of the line that was stored.
        std::function<void()> clearTyped;
        /// What the message of a loss says of an Add that was not stored; empty: the typed
        /// line is kept for the next Add.
        QString notStoredText = {};
    };
    /// Runs `add.store` under a new line claim and the window's document claim; true when it
    /// returned and the module goes on as usual. When the link is lost before the outcome is
    /// known, the window reconnects, reads back whether the line was stored, shows the stored
    /// document and says in one message what became of the Add (false). When the server
    /// cannot be reached, what was typed stays and the next Add reads back first: a line found
    /// stored then is not sent again.
    bool addLine(const LineAdd &add);
    /// An Add whose outcome is still unknown: the server could not be reached after its loss.
    bool addPending() const { return m_lineClaim.pending(); }
    /// Reads back what became of the pending Add, shows the stored document and says in one
    /// message whether the Add was stored.
    void settlePendingAdd(const LineAdd &add) { settleLostAdd(add, {}, true); }
    virtual void SQLQuery2AfterOpen();
    /// Fills or, without a row, empties the header box fields from the header row.
    void fillHeaderBox(const QList<QPair<QWidget *, QString>> &fields);
    /// Whether the Summary grid shows a document whose header can be saved.
    virtual bool documentShown();
    /// Saves the Summary grid when a cell is left.
    virtual void DBGrid2EditingDone();
    virtual QString paymentPickSql() const;
    /// protocol's read-only mode keeps the payment type.
    virtual bool paymentPickStores() const { return true; }
    /// Enter in the number field moves on to this field.
    virtual QWidget *nomerNext() const = 0;
    virtual void afterDocumentChosen() {}

    virtual void beforeNomerChange() {}
    /// Whether an allowed number change reopens the lines: a whole number in the field.
    virtual bool mayReopenLines() const;
    /// What a denied reopen shows: the preview, receipt prints.
    virtual void showDenied() { Preview(); }

    virtual qint64 printReportId() const = 0;
    virtual qint64 previewReportId() const { return printReportId(); }
    /// The printline for the number field's document, none when it holds no whole number.
    std::optional<QString> printlineFor(qint64 reportId) const;
    /// Sets the header's print time unless it has one.
    void stamp(qint64 number);
    /// Starts printdock with the printline when the document exists (startPrintdock).
    void handOff(const QString &printline);
    /// Starts printdock with the printline; throws the message for the user when it is
    /// not in the program folder or does not start.
    void startPrintdock(const QString &printline) const;

    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void readConnection();
    void openSession();
    void runSetscript();
    void reopenHeader();
    void nomerButtonClick();
    void DBGrid2DblClick();
    void helpClick();
    QList<vtl::widgets::DBGridColumn> summaryColumns() const;

    /// Reads back what became of the pending Add and shows it; the detail is the text of the
    /// loss. Returns whether the line was stored; a line not stored is announced only when
    /// `announceNotStored`.
    bool settleLostAdd(const LineAdd &add, const QString &detail, bool announceNotStored);

    Definition m_definition;
    QStringList m_arguments;
    /// Held while an Add is on its way, and after a loss until its outcome is read back.
    LineClaim m_lineClaim;
    /// Held while the number field shows a document that does not exist yet.
    DocumentClaim m_claim;
    QWidget *m_deniedNotice = nullptr;
    bool m_proforma = false;
    /// What reading the start options met; FormCreate reports it as its first step.
    std::exception_ptr m_optionsFailure;
    /// openSession() on a thread of its own, while the window is built.
    std::future<void> m_opening;
    bool m_terminate = false;
    bool m_shown = false;
    bool m_painted = false;
    bool m_denied = false;
};

} // namespace document
