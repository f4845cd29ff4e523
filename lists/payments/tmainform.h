#pragma once
#include "common/db/query.h"
#include "common/dialogs/tsearchform.h"
#include "lists/registers/registerwindow.h"
#include "ui_tmainform.h"

#include <memory>
#include <optional>

namespace payments {

/// The payments of one counterparty's documents: sales documents and the payments
/// received for them, or (started with "-i d") warehouse receipts and the payments made
/// for them. The upper grid lists the documents of the date range and every one not
/// settled, the lower one the payments of the current document.
class TMainForm : public registers::RegisterWindow, public Ui::TMainForm
{
    Q_OBJECT
public:
    /// `arguments` are the program's command-line arguments without the program name.
    TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);
    ~TMainForm() override;

    /// Payments made for receipts ("-i d") instead of received for sales documents.
    const bool made;
    /// The counterparty's documents.
    vtl::db::Query SQLQuery1;
    /// The current document's payments.
    vtl::db::Query SQLQuery2;
    std::unique_ptr<vtl::TSearchForm> SearchForm;

    void klientButtonClick();
    void addbtnClick();
    void delbtnClick();
    void printbtnClick();
    void DBGrid2EditingDone();
    void DBGrid2DblClick(int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate() override;
    void FormShow() override;
    void filterChange();
    void openPayments();
    /// Reads the documents again and makes the document of `type` and `number` current.
    void reopenDocuments(const QVariant &type, const QVariant &number);
    void keepPaymentColumn();
    std::optional<qint64> counterparty() const;
    bool hasDocument() const;
};

} // namespace payments
