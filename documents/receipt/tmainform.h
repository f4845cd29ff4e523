#pragma once
#include "documents/document/counterpartylookup.h"
#include "documents/document/itemlookup.h"
#include "documents/document/tmainform.h"
#include "ui_receiptboxes.h"

namespace receipt {

/// The warehouse receipt window. Every line is a stock batch; at every start the module checks
/// the triggers of the receipt lines (checkStockTriggers).
class TMainForm : public document::TMainForm
{
    Q_OBJECT
public:
    TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);

    /// Adds the line of the "New Item" group: the first line of a new receipt creates it.
    void recfin();

    Ui::ReceiptBoxes ui;
    document::CounterpartyLookup *counterparty = nullptr;
    document::ItemLookup *item = nullptr;

protected:
    void layOutRows() override;
    void afterProposal() override;
    QWidget *nomerNext() const override { return klient; }
    bool mayReopenLines() const override;
    void SQLQuery2AfterOpen() override;
    void showDenied() override { Print(); }
    qint64 printReportId() const override { return tip + 10; }
    /// Writes the edited line back whole; the cursor stays on it.
    void DBGrid1EditingDone() override;

private:
    void connectLineEntry();
    void connectEnterChain();
    void cena_dEditingDone();
    void to_prEditingDone();
    void cena_pEditingDone();
    void tn_prEditingDone();
    void cena_rEditingDone();
    void SQLQuery1AfterOpen();
    /// Whether the lines grid shows a document's lines.
    bool linesShown();
};

} // namespace receipt
