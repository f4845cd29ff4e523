#include "documents/document/tcorrectionform.h"

#include "common/formats.h"
#include "common/seams/messageboxes.h"
#include "common/widgets/buttonedit.h"
#include "common/widgets/dateedit.h"
#include "common/widgets/dbgrid.h"
#include "common/widgets/enterchain.h"
#include "documents/document/rules.h"

#include <QCoreApplication>
#include <QLabel>

#include <cmath>

namespace document {

namespace {

QString quantityText(double quantity)
{
    return vtl::formatfloat(quantity, QStringLiteral("0.000"));
}

} // namespace

TCorrectionForm::TCorrectionForm(const Definition &definition, const QString &lineTable, bool closesEmptyHeader,
                                 const QString &lang, const QStringList &arguments, QWidget *parent)
    : TMainForm(definition, lang, arguments, parent), m_lineTable(lineTable), m_closesEmptyHeader(closesEmptyHeader)
{
    SQLQuery1.addAfterOpen([this](vtl::db::Query &) { SQLQuery1AfterOpen(); });
}

void TCorrectionForm::useNomerdok(vtl::widgets::ButtonEdit *field)
{
    nomerdok = field;
    connect(nomerdok, &QLineEdit::textChanged, this, [this] { handle([this] { nomerdokChange(); }); });
    connect(nomerdok, &vtl::widgets::ButtonEdit::buttonClicked, this,
            [this] { handle([this] { nomerdokButtonClick(); }); });
    vtl::widgets::onEnter(dat, [this] { vtl::widgets::moveFocus(dat, nomerdok); });
}

void TCorrectionForm::afterProposal()
{
    nomerdok->setText(QStringLiteral("0"));
    newdoc = true;
}

void TCorrectionForm::afterDocumentChosen()
{
    nomer->setFocus();
}

void TCorrectionForm::beforeNomerChange()
{
    if (nomerdok->text().isEmpty())
        nomerdok->setText(QStringLiteral("0"));
    newdoc = false;
}

bool TCorrectionForm::mayReopenLines() const
{
    return wholeNumber(nomer->text()) && wholeNumber(nomerdok->text());
}

void TCorrectionForm::SQLQuery1BeforeOpen()
{
    TMainForm::SQLQuery1BeforeOpen();
    const std::optional<qint64> corrected = wholeNumber(nomerdok->text());
    SQLQuery1.setParam(QStringLiteral("NOMERDOK"), corrected ? QVariant(*corrected) : QVariant());
}

// Saving never fails on the read-only columns.
void TCorrectionForm::SQLQuery1AfterOpen()
{
    for (const char *optional : {"kod", "name"}) {
        if (SQLQuery1.hasField(QLatin1String(optional)))
            SQLQuery1.field(QLatin1String(optional)).setRequired(false);
    }
    if (!SQLQuery1.isEmpty()) {
        fillCounterpartyFromLines();
        return;
    }
    klient->clear();
    klname->clear();
    noCorrectedLines();
}

void TCorrectionForm::fillCounterpartyFromLines()
{
    const bool line = SQLQuery1.isOpen() && !SQLQuery1.isEmpty();
    klient->setText(line ? SQLQuery1.field(counterpartyField()).toString() : QString());
    klname->setText(line ? SQLQuery1.field(QStringLiteral("klname")).toString() : QString());
}

// The header box shows the corrected document's counterparty and number; until the
// correction has a header, the counterparty is that of the corrected document's lines.
void TCorrectionForm::SQLQuery2AfterOpen()
{
    if (SQLQuery2.isEmpty()) {
        fillCounterpartyFromLines();
        if (m_closesEmptyHeader)
            SQLQuery2.close();
        return;
    }
    fillHeaderBox({{klient, counterpartyField()},
                   {klname, QStringLiteral("klname")},
                   {dat, QStringLiteral("dat")},
                   {nomerdok, QStringLiteral("nomerkor")}});
}

void TCorrectionForm::nomerdokChange()
{
    if (newdoc)
        reopenLines();
}

void TCorrectionForm::nomerdokButtonClick()
{
    if (DokumentiForm->choose())
        nomerdok->setText(DokumentiForm->nomer());
    nomerdok->setFocus();
}

// A correction that makes a new row (the line's first) goes as an Add under a line claim: after a
// lost link the window reads back whether it was stored, and it is never stored twice. A change
// of a stored correction sets that row's quantity by its key and may be saved again as it is.
void TCorrectionForm::DBGrid1EditingDone()
{
    if (!SQLQuery1.isOpen())
        return;
    if (SQLQuery1.isEmpty() || SQLQuery1.field(QStringLiteral("kod")).toString().isEmpty()) {
        SQLQuery1.cancelUpdates();
        return;
    }
    double stored = 0;
    QString number;
    const LineAdd add{m_lineTable,
                      [&] {
                          SQLQuery1.applyUpdates();
                          SQLQuery1.refresh(QStringLiteral("pkeydok"));
                          // The routine cuts a correction to what is still open on the line (and, for
                          // a receipt, in its batch): the clerk learns what was stored, not what was typed.
                          stored = std::abs(SQLQuery1.field(QStringLiteral("korekciq")).toDouble());
                          number = resultNumber();
                      },
                      [] {},
                      QCoreApplication::translate("document",
                                                  "The connection to the server was lost while the correction was "
                                                  "stored. The correction was not stored: type it again.",
                                                  "tmainform.correctionnotstored.message")};
    // An earlier correction whose outcome is still unknown is read back first: the grid then shows
    // the stored lines again, and the entry just typed is typed again on them.
    if (addPending()) {
        SQLQuery1.cancelUpdates();
        settlePendingAdd(add);
        return;
    }
    SQLQuery1.edit();
    SQLQuery1.post();
    const double asked = std::abs(SQLQuery1.field(QStringLiteral("korekciq")).toDouble());
    if (SQLQuery1.field(QStringLiteral("pkeykor")).toLongLong() == 0 && asked != 0) {
        if (!addLine(add))
            return;
    } else {
        bindClaim();
        add.store();
    }
    nomer->setText(number);
    if (nomer->text().isEmpty()) {
        newdok();
        reopenLines();
    } else {
        dropClaim();
    }
    if (quantityText(asked) != quantityText(stored))
        vtl::showMessage(QCoreApplication::translate("document",
                                                     "The correction was cut to what is left on the line: %1 asked, "
                                                     "%2 stored.",
                                                     "tmainform.cutcorrection.message")
                             .arg(quantityText(asked), quantityText(stored)),
                         this);
}

} // namespace document
