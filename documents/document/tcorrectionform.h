#pragma once
#include "documents/document/tmainform.h"

namespace document {

/// The document window of the two correction modules, receiptfix and salesfix: a
/// correction names the document it corrects in "Of Document:" (`nomerdok`), and
/// `newdoc` is set while a new correction is being started. The lines are those of
/// the corrected document; typing a quantity into a line's Correction cell stores it at
/// once through the grid's update statement, the correction routine.
class TCorrectionForm : public TMainForm
{
    Q_OBJECT
public:
    vtl::widgets::ButtonEdit *nomerdok = nullptr;
    bool newdoc = false;

protected:
    /// `lineTable`: the lines table a correction writes (its sales name in proforma mode too).
    /// `closesEmptyHeader`: without a header row the header query is closed again.
    TCorrectionForm(const Definition &definition, const QString &lineTable, bool closesEmptyHeader,
                    const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);

    /// Takes the module's "Of Document:" field, with its button, its per-keystroke reload
    /// and Enter in the date moving on to it.
    void useNomerdok(vtl::widgets::ButtonEdit *field);

    void afterProposal() override;
    QWidget *newdokFocus() const override { return nomerdok; }
    QWidget *nomerNext() const override { return nomerdok; }
    void afterDocumentChosen() override;
    void beforeNomerChange() override;
    bool mayReopenLines() const override;
    void SQLQuery1BeforeOpen() override;
    void SQLQuery2AfterOpen() override;
    /// Saves a correction: the routine call of the update statement, the cursor back on
    /// the corrected line, the number it returned into the number field. A correction that
    /// makes the line's first correction row is stored as a line's Add (addLine): a lost link
    /// is read back and the correction is never stored twice.
    void DBGrid1EditingDone() override;
    /// The corrected document has no lines: receiptfix sets "Of Document:" back to "0";
    /// salesfix keeps what was typed and closes the lines again.
    virtual void noCorrectedLines() { nomerdok->setText(QStringLiteral("0")); }

private:
    void SQLQuery1AfterOpen();
    void nomerdokChange();
    void nomerdokButtonClick();
    /// The counterparty of the corrected document from the current line, or none.
    void fillCounterpartyFromLines();

    QString m_lineTable;
    bool m_closesEmptyHeader;
};

} // namespace document
