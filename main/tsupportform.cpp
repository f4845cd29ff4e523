/*
 * Runs the support dialog: it posts the typed fields to supportaddress and prints the reply's
 * body, decoded as UTF-8, in ChatMemo. Each showing posts at once, so ChatMemo fills with the
 * service's answer before anything is typed. Send posts again only when a subject or a message is
 * filled in. Without a valid host the dialog makes no request and shows a notice instead.
 */
#include "main/tsupportform.h"

#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "common/siteaddresses.h"
#include "main/formpost.h"
#include "main/language.h"

#include <QApplication>
#include <QIcon>

namespace vantorel {

namespace {

// The busy cursor for the blocking post; gone before an error box shows.
struct WaitCursor
{
    // Paired with restoreOverrideCursor in the destructor, so the normal cursor comes back even
    // when postForm throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QString notConfigured()
{
    return inLanguage("Support messages are not configured in this installation.",
                      "Съобщенията до поддръжката не са настроени в тази инсталация.");
}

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

bool TSupportForm::configured() const
{
    // A URL that parses but names no host counts as not configured.
    return supportaddress.isValid() && !supportaddress.host().isEmpty();
}

// Showing the window fetches the service's answer to an empty message, when there is
// a service to ask.
void TSupportForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (configured())
        send();
    else
        ChatMemo->setPlainText(notConfigured());
}

void TSupportForm::SendBtnClick()
{
    if (!configured())
        return vtl::showMessage(notConfigured(), this);
    // Whitespace alone counts as empty; either field alone is enough to send.
    if (Subject_edt->text().trimmed().isEmpty() && MsgMemo->toPlainText().trimmed().isEmpty())
        return vtl::showMessage(inLanguage("Type a subject or a message to send.",
                                           "Въведете тема или съобщение, които да изпратите."),
                                this);
    send();
}

void TSupportForm::send()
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
            // The limits cap the wait and the answer's size; with the 1 MiB cap, a longer reply
            // does not reach ChatMemo in full.
            answer = postForm(supportaddress, fields, limits);
        }
        ChatMemo->setPlainText(QString::fromUtf8(answer));
    });
}

} // namespace vantorel
