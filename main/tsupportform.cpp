#include "main/tsupportform.h"

#include "common/seams/guarded.h"
#include "main/formpost.h"
#include "common/siteaddresses.h"

#include <QApplication>
#include <QIcon>

namespace vantorel {

namespace {

// The busy cursor for the blocking post; gone before an error box shows.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TSupportForm::TSupportForm(QWidget *parent)
    : QDialog(parent)
    , supportaddress(vtl::supporturl())
{
    setupUi(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    SendBtn->setIcon(QIcon(":/icons/send.svg"));
    CloseBtn->setIcon(QIcon(":/icons/close.svg"));
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);
    connect(SendBtn, &QToolButton::clicked, this, &TSupportForm::SendBtnClick);
    connect(CloseBtn, &QToolButton::clicked, this, &QDialog::close);
}

void TSupportForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    SendBtnClick();
}

void TSupportForm::SendBtnClick()
{
    // The suite keeps no installation identifier, so `ser` goes empty.
    const FormFields fields = {{"typ", QString::number(typ_cmb->currentIndex())},
                               {"ser", QString()},
                               {"sub", Subject_edt->text()},
                               {"msg", MsgMemo->toPlainText()}};
    vtl::guarded(this, [&] {
        QByteArray answer;
        {
            const WaitCursor wait;
            answer = postForm(supportaddress, fields, timeout);
        }
        ChatMemo->setPlainText(QString::fromUtf8(answer));
    });
}

} // namespace vantorel
