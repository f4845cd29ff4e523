#pragma once
#include "documents/document/tcorrectionform.h"
#include "ui_salesfixboxes.h"

namespace salesfix {

/// The sales correction window: corrections of invoices, sales receipts and, with
/// -y prof, proforma invoices, on the tables of their family.
class TMainForm : public document::TCorrectionForm
{
    Q_OBJECT
public:
    TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);

    Ui::SalesfixBoxes ui;

protected:
    void startupCaption() override;
    qint64 printReportId() const override { return tip; }
    void noCorrectedLines() override;
};

} // namespace salesfix
