#include "documents/document/tcorrectionform.h"

#include "common/widgets/buttonedit.h"
#include "common/widgets/dateedit.h"
#include "documents/document/rules.h"

#include <QLabel>

namespace document {

TCorrectionForm::TCorrectionForm(const Definition &definition, bool closesEmptyHeader, const QString &lang,
                                 const QStringList &arguments, QWidget *parent)
    : TMainForm(definition, lang, arguments, parent), m_closesEmptyHeader(closesEmptyHeader)
{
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

// The header box shows the corrected document's counterparty and number.
void TCorrectionForm::SQLQuery2AfterOpen()
{
    if (SQLQuery2.isEmpty()) {
        klient->clear();
        klname->clear();
        if (m_closesEmptyHeader)
            SQLQuery2.close();
        return;
    }
    fillHeaderBox({{klient, counterpartyField()},
                   {klname, QStringLiteral("klname")},
                   {dat, QStringLiteral("dat")},
                   {nomerdok, QStringLiteral("nomerkor")}});
}

} // namespace document
