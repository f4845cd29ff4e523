#include "main/tcompanyform.h"

#include "common/seams/everydayrefusal.h"
#include "common/seams/guarded.h"
#include "common/widgets/enterchain.h"
#include "common/widgets/fieldcaption.h"
#include "main/forms.h"
#include "main/siteaddresses.h"
#include "main/tloginform.h"

#include <QIcon>
#include <QKeyEvent>

namespace vantorel {

namespace {

const char *const companyRow = "select * from vtl_company";
const char *const saveCompany = "update vtl_company set reg_n=:reg_n, name=:name, vat_n=:vat_n, address=:address, "
                                "person=:person, b_acc=:b_acc, b_id=:b_id, b_name=:b_name, tel=:tel";

} // namespace

TCompanyForm::TCompanyForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    HelpBtn->setIcon(QIcon(":/icons/help.svg"));
    CloseBtn->setIcon(QIcon(":/icons/close.svg"));
    SQLQuery1.setSql(companyRow);
    SQLQuery1.setUpdateSql(saveCompany);
    const std::pair<vtl::widgets::DBEdit *, const char *> fields[] = {
        {bulstat, "reg_n"},     {fname, "name"},   {dan_n, "vat_n"},    {adres, "address"}, {mol, "person"},
        {b_smetka, "b_acc"},    {b_kod, "b_id"},   {b_klon, "b_name"},  {b_klon1, "tel"}};
    for (auto [edit, field] : fields) {
        edit->setField(&SQLQuery1, field);
        edit->installEventFilter(this);
        connect(edit, &vtl::widgets::DBEdit::editingDone, this, [this, edit] { edited(edit); });
    }
    connect(HelpBtn, &QToolButton::clicked, this, &TCompanyForm::HelpBtnClick);
    connect(CloseBtn, &QToolButton::clicked, this, &QDialog::close);
}

void TCompanyForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TCompanyForm::FormShow()
{
    vtl::guarded(this, [this] {
        SQLQuery1.setConnection(LoginForm->MySQL51.get());
        SQLQuery1.close();
        SQLQuery1.open();
    });
    bulstat->setFocus();
}

// A refused text is taken back at once: the field shows what is stored for it again, the
// message names it, and the next field's change is saved without it.
void TCompanyForm::edited(vtl::widgets::DBEdit *field)
{
    vtl::guarded(this, [this, field] {
        SQLQuery1.edit();
        SQLQuery1.post();
        vtl::applyOrTakeBack(SQLQuery1, vtl::widgets::fieldCaption(field));
    });
}

// Enter moves on from Company Registration Number to Bank and from Bank back to the
// start; leaving the field saves it. Enter in Phone stays (and saves) there.
bool TCompanyForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QList<QWidget *> chain{bulstat, fname, dan_n, adres, mol, b_smetka, b_kod, b_klon};
        const qsizetype at = chain.indexOf(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && at >= 0) {
            vtl::widgets::moveFocus(chain[at], chain[(at + 1) % chain.size()]);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCompanyForm::HelpBtnClick()
{
    openhelp("company.html");
}

} // namespace vantorel
