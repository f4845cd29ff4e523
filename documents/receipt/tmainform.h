#pragma once
#include "documents/document/counterpartylookup.h"
#include "documents/document/itemlookup.h"
#include "documents/document/tmainform.h"
#include "ui_receiptboxes.h"

namespace receipt {

/// The warehouse receipt window. Every line is a stock batch; the module recreates the
/// stock triggers of receipt lines at every start.
class TMainForm : public document::TMainForm
{
    Q_OBJECT
public:
    TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);

    Ui::ReceiptBoxes ui;
    document::CounterpartyLookup *counterparty = nullptr;
    document::ItemLookup *item = nullptr;

protected:
    void beforeSetscript() override;
    void layOutRows() override;
    void afterProposal() override;
    QWidget *nomerNext() const override { return klient; }
    bool mayReopenLines() const override;
    void SQLQuery2AfterOpen() override;
    void showDenied() override { Print(); }
    qint64 printReportId() const override { return tip + 10; }
};

} // namespace receipt
