#pragma once
#include "documents/document/tmainform.h"
#include "ui_protocolboxes.h"

namespace document {
class CounterpartyLookup;
}

namespace protocol {

/// The protocol window: free-form documents whose lines are four texts and a price under
/// four column captions. A printed protocol opens read-only for every user but the
/// administrator (-l 0).
class TMainForm : public document::TMainForm
{
    Q_OBJECT
public:
    TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);

    /// protocol's own lock: after each reopen, a printed protocol is read-only unless -l is "0".
    void stardok();

    /// Enter in the price: stores the line of the New record box through vtl_protocol.
    void cena_rEnter();
    /// Editing done of the first caption: the four captions go to the protocol's header.
    void col1EditingDone();

    void nomerChange() override;
    void Print() override;
    void Preview() override;

    Ui::ProtocolBoxes ui;
    /// The counterparty field (id, barcode, name or delivery address) with its pick list.
    document::CounterpartyLookup *counterparties = nullptr;

protected:
    bool setscriptRequired() const override { return false; }
    void beforeNumbering() override;
    QWidget *nomerNext() const override { return dat; }
    QString paymentPickSql() const override;
    bool paymentPickStores() const override { return !m_readOnly; }
    qint64 printReportId() const override;

private:
    void connectEnterChain();

    bool m_readOnly = false;
};

} // namespace protocol
