#pragma once
#include "documents/document/tmainform.h"

namespace document {

/// The document window of the two correction modules, receiptfix and salesfix: a
/// correction names the document it corrects in "Of Document:" (`nomerdok`), and
/// `newdoc` is set while a new correction is being started.
class TCorrectionForm : public TMainForm
{
    Q_OBJECT
public:
    vtl::widgets::ButtonEdit *nomerdok = nullptr;
    bool newdoc = false;

protected:
    /// `closesEmptyHeader`: without a header row the header query is closed again.
    TCorrectionForm(const Definition &definition, bool closesEmptyHeader, const QString &lang,
                    const QStringList &arguments, QWidget *parent = nullptr);

    /// Takes the module's "Of Document:" field.
    void useNomerdok(vtl::widgets::ButtonEdit *field) { nomerdok = field; }

    void afterProposal() override;
    QWidget *newdokFocus() const override { return nomerdok; }
    QWidget *nomerNext() const override { return nomerdok; }
    void afterDocumentChosen() override;
    void beforeNomerChange() override;
    bool mayReopenLines() const override;
    void SQLQuery1BeforeOpen() override;
    void SQLQuery2AfterOpen() override;

private:
    bool m_closesEmptyHeader;
};

} // namespace document
