#include "main/taboutform.h"

#include "common/seams/desktop.h"
#include "common/version.h"
#include "common/siteaddresses.h"
#include "main/forms.h"

#include <QIcon>
#include <QMouseEvent>

namespace vantorel {

TAboutForm::TAboutForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    Image3->setPixmap(QIcon(":/icons/logo.svg").pixmap(96, 96));
    // The version and the address are no texts of the catalogue: their labels have no
    // component names, so a translation never replaces them.
    auto *version = new QLabel(vtl::getversionstring(), this);
    textLayout->insertWidget(1, version);
    auto *address = new QLabel(vtl::makerurl(), Label3);
    address->setStyleSheet("color: #0000ff; text-decoration: underline;");
    addressLayout->addWidget(address);
    Label3->installEventFilter(this);
    address->installEventFilter(this);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::close);
}

bool TAboutForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label3Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::Label3Click()
{
    vtl::openUrl(QUrl(vtl::makerurl()), lang, this);
}

} // namespace vantorel
