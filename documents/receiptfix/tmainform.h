#pragma once
#include "documents/document/tcorrectionform.h"
#include "ui_receiptfixboxes.h"

namespace receiptfix {

/// The receipt correction window: a correction holds negative quantities against the
/// lines of one warehouse receipt.
class TMainForm : public document::TCorrectionForm
{
    Q_OBJECT
public:
    TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);

    Ui::ReceiptfixBoxes ui;

protected:
    bool documentShown() override;
    qint64 printReportId() const override { return tip + 10; }
};

} // namespace receiptfix
