/*
 * Points the shared database connection, which the log-in window owns, at another server. On show
 * it fills the boxes from config.ini's SERVER section, reading each connection key in plain or
 * enciphered form. Accept closes the connection and reopens it with the typed values. Only after
 * that succeeds does it write them back, with host, user and password enciphered. Every step runs
 * inside guarded, so a failed open or a bad port number leaves config.ini as it was and the dialog
 * open.
 */
#include "main/tconnectionform.h"

#include "common/cipher.h"
#include "common/inifile.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "main/forms.h"
#include "main/language.h"
#include "main/siteaddresses.h"
#include "main/tloginform.h"

#include <QIcon>
#include <stdexcept>

namespace vantorel {

namespace {

const char *const serverSection = "SERVER";

// The value a connection key holds now, without moving it: the plain key while the
// log-in has not yet enciphered it, else the enciphered key.
QString storedValue(const vtl::IniFile &config, const QString &plainKey)
{
    const QString plain = config.read(serverSection, plainKey);
    // For "IP", a non-empty IP value is returned as it is; an empty one makes it decipher the eIP
    // value instead.
    return plain.isEmpty() ? vtl::decrypt(config.read(serverSection, "e" + plainKey)) : plain;
}

} // namespace

int strtoint(const QString &text)
{
    bool ok = false;
    // toInt fails on empty text or stray characters: "33a" throws, while " 3307 " gives 3307 after
    // trimming.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("\"%1\" is an invalid integer").arg(text).toStdString());
    return value;
}

TConnectionForm::TConnectionForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    AcceptBtn->setIcon(QIcon(":/icons/accept.svg"));
    HelpBtn->setIcon(QIcon(":/icons/help.svg"));
    CloseBtn->setIcon(QIcon(":/icons/close.svg"));
    connect(AcceptBtn, &QToolButton::clicked, this, &TConnectionForm::AcceptBtnClick);
    connect(HelpBtn, &QToolButton::clicked, this, &TConnectionForm::HelpBtnClick);
    connect(CloseBtn, &QToolButton::clicked, this, &QDialog::close);
}

void TConnectionForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TConnectionForm::FormShow()
{
    vtl::guarded(this, [this] {
        const vtl::IniFile config(vtl::configFileName);
        server->setText(storedValue(config, "IP"));
        user->setText(storedValue(config, "USER"));
        pass->setText(storedValue(config, "PASS"));
        db->setText(config.read(serverSection, "DATABASE"));
        port->setText(config.read(serverSection, "port"));
    });
}

void TConnectionForm::AcceptBtnClick()
{
    vtl::guarded(this, [this] {
        vtl::db::Connection &connection = *LoginForm->MySQL51;
        connection.close();
        vtl::db::ConnectionSettings settings;
        settings.host = server->text();
        // A bad port throws here, before open, so nothing below runs and nothing is stored.
        settings.port = strtoint(port->text());
        settings.user = user->text();
        settings.password = pass->text();
        settings.database = db->text();
        connection.setSettings(settings);
        connection.open();

        // Reached only when open() did not throw, so config.ini only ever receives values that
        // connected.
        const vtl::IniFile config(vtl::configFileName);
        config.write(serverSection, "eIP", vtl::encrypt(settings.host));
        config.write(serverSection, "eUSER", vtl::encrypt(settings.user));
        config.write(serverSection, "ePASS", vtl::encrypt(settings.password));
        // The port is stored as typed, not as the parsed number.
        config.write(serverSection, "port", port->text());
        config.write(serverSection, "DATABASE", settings.database);
        vtl::showMessage(inLanguage("Please, restart the application.", "Моля, стартирайте програмата отново."), this);
        close();
    });
}

void TConnectionForm::HelpBtnClick()
{
    openhelp("database.html");
}

} // namespace vantorel
