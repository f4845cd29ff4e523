#pragma once
#include "documents/document/tmainform.h"
#include "ui_salesboxes.h"

namespace document {
class CounterpartyLookup;
class ItemLookup;
}

namespace sales {

struct LineValues;
struct StoredLine;

/// The sales window: invoices and sales receipts, proforma invoices (-y prof) on the
/// proforma tables and wastage (-y loss) without customer or price. Lines are stored
/// through the sales routine, which gives the document its number.
class TMainForm : public document::TMainForm
{
    Q_OBJECT
public:
    TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);

    /// Add: stores the line of the New Item box and reopens the document.
    void prodfin();
    /// Convert to Invoice: the proforma's lines become a new invoice, which a second
    /// sales program opens.
    void Makeinvoice();
    /// Renew: copies the lines of a document chosen in the documents list into the one shown.
    void renewbtnClick();
    /// Pick List: printdock with the document's pick list.
    void PickListBtnClick();
    /// The price and discount to propose for the item and counterparty shown, through
    /// vtl_get_price; without a counterparty its pick list opens first.
    void priceLookup();

    /// The counterparty field (id, non-blank barcode or registration number) and the
    /// item field (services only outside wastage), with their pick lists.
    document::CounterpartyLookup *counterparties = nullptr;
    document::ItemLookup *items = nullptr;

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
    bool wastage() const { return m_wastage; }
    void connectEnterChain();
    /// Enter in the quantity or the VAT rate: on to the price, or in wastage add the line.
    void quantityEnter(vtl::widgets::NumberEdit *field);
    void Renew();
    /// The counterparty of the header box as the routines take it: a text that is no
    /// whole number counts as 0.
    qint64 counterparty() const;
    /// Stores one line (on the proforma tables when `onProforma`) under the proposed
    /// number for the window's counterparty, and notes what the stock did not cover.
    /// The line values of a row of a lines query (`kod`, `kol`, `cena_r`, `to_pr`, `dds`).
    static LineValues lineOf(const vtl::db::Query &lines, int row);
    StoredLine store(const LineValues &line, qint64 type, bool onProforma, const QString &number, QStringList &unsold);
    /// Says so when the number field holds a document that may not be changed.
    bool refuseDenied();

    bool m_wastage = false;
};

} // namespace sales
