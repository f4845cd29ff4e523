#pragma once
#include "documents/document/tmainform.h"
#include "ui_salesboxes.h"

namespace sales {

/// The sales window: invoices and sales receipts, proforma invoices (-y prof) on the
/// proforma tables and wastage (-y loss) without customer or price.
class TMainForm : public document::TMainForm
{
    Q_OBJECT
public:
    TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);

    /// Pick List: printdock with the document's pick list.
    void PickListBtnClick();

    Ui::SalesBoxes ui;

protected:
    void startupCaption() override;
    void afterFirstProposal() override;
    void layOutRows() override;
    void beforeNumbering() override;
    QWidget *newdokFocus() const override;
    QWidget *nomerNext() const override { return dat; }
    void DBGrid2EditingDone() override;
    qint64 printReportId() const override;
    qint64 previewReportId() const override { return tip; }

private:
    void startWastageMode();
};

} // namespace sales
