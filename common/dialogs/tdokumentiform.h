#pragma once
#include "common/db/query.h"
#include "common/widgets/dbgrid.h"

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <functional>
#include <memory>

namespace Ui {
class TDokumentiForm;
}

namespace vtl {

/// The modal list of a document module's documents: every type of the module's
/// header table, newest number first, narrowed by one filter text matched against
/// the counterparty name, the creator's name and the date. When choose() returns
/// true (Tag is 1), nomer() is the chosen document's number. In sales the lines of
/// the document under the cursor are shown beside it (SQLQuery2 in DBGrid2); the
/// user may change them there, and Renew copies them as shown.
class TDokumentiForm : public QDialog
{
    Q_OBJECT
public:
    enum class Module { Receipt, ReceiptFix, Sales, SalesFix, Protocol };

    struct Setup
    {
        Module module = Module::Sales;
        /// The configured language, for the help page.
        QString lang = QStringLiteral("en");
        /// The module's document type (-t): the sales lines panel shows the lines of
        /// the chosen number under this type.
        int tip = 0;
        /// Sales and salesfix started with -y "prof": the proforma tables are listed.
        bool proforma = false;
    };

    /// `MySQL51` is the module's connection.
    TDokumentiForm(vtl::db::Connection &MySQL51, const Setup &setup, QWidget *parent = nullptr);
    ~TDokumentiForm() override;

    /// Shows the list modally through the dialog seam; true when a document was
    /// chosen (Tag is 1).
    bool choose();
    /// The number of the current document row as text; empty when the list is empty.
    QString nomer();

    /// 0: nothing chosen; 1: the current row of SQLQuery1 is the choice.
    int Tag = 0;
    /// The documents; parameters FILTER and DAYS, its statement set at each open.
    vtl::db::Query SQLQuery1;
    /// Sales: the lines of the current document (kod, name, kol, cena_r, to_pr, dds),
    /// parameters TIP and NOMER. Never opened in the other modules.
    vtl::db::Query SQLQuery2;

    /// The controls of the window definition.
    QToolButton *ToolButton7;
    QToolButton *ToolButton8;
    QToolButton *ToolButton2;
    QGroupBox *GroupBox6;
    /// The filter text, kept between showings.
    QLineEdit *filter1;
    vtl::widgets::DBGrid *DBGrid1;
    /// Sales: the lines grid beside the documents; null in the other modules.
    vtl::widgets::DBGrid *DBGrid2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void SQLQuery1BeforeOpen();
    void SQLQuery1AfterScroll();
    void SQLQuery2BeforeOpen();
    void filter1Change();
    void ToolButton7Click();
    void ToolButton8Click();
    void ToolButton2Click();
    void DBGrid2EditingDone();
    void createLinesPanel();
    void commitLineEdit();
    bool listsProforma() const;

    std::unique_ptr<Ui::TDokumentiForm> ui;
    Setup m_setup;
};

/// How the list reaches the headers a filter text finds: along the headers' key in the
/// list's order, matching each (best when many match), or from the counterparties, users
/// and days that match (best when few do). The rows and their order are the same.
enum class DocumentsRoute { Ordered, Found };

/// The list's select for a module, read a page at a time along the keys of its order
/// (number, type, newest first) from either end; its :FILTER and :DAYS parameters are
/// bound by the dialog.
vtl::db::KeyedSelect documentsStatement(TDokumentiForm::Module module, DocumentsRoute route = DocumentsRoute::Ordered);

/// The parameters of a typed filter text and the route that serves it.
struct DocumentsFilter
{
    vtl::db::Params params;
    DocumentsRoute route = DocumentsRoute::Ordered;
};
/// Counts (up to a bound) the headers the text finds to choose the route; `tables`
/// rewrites the count's table names as the list's statement is rewritten (proforma).
DocumentsFilter documentsFilter(vtl::db::Connection &db, TDokumentiForm::Module module, const QString &text,
                                const std::function<QString(QString)> &tables = {});

} // namespace vtl
