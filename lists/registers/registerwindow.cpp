#include "lists/registers/registerwindow.h"

#include "common/app/suitedatabase.h"
#include "common/cipher.h"
#include "common/commandline.h"
#include "common/options.h"
#include "common/seams/desktop.h"
#include "common/seams/guarded.h"
#include "common/siteaddresses.h"
#include "common/version.h"

#include <QGuiApplication>
#include <QShowEvent>

namespace registers {

RegisterWindow::RegisterWindow(const QString &lang, const QStringList &arguments, const QString &helpPage,
                               QWidget *parent)
    : QMainWindow(parent), lang(lang), m_arguments(arguments), m_helpPage(helpPage)
{
}

RegisterWindow::~RegisterWindow() = default;

// A start-up that fails (a refused connection, a wrong option) shows its message and the
// window opens without a working connection.
void RegisterWindow::start()
{
    ensurePolished();
    handle([this] { FormCreate(); });
}

void RegisterWindow::FormShow()
{
    showCaption(windowTitle());
}

QString RegisterWindow::option(QChar shortName, const QString &longName) const
{
    return vtl::option(shortName, longName, m_arguments);
}

// The client library is linked into the program, so there is no library to load first.
void RegisterWindow::connectFromCommandLine(const QStringList &preamble)
{
    MySQL51.setSettings(vtl::moduleConnection(m_arguments));
    vtl::openSuiteDatabase(MySQL51);
    for (const QString &statement : preamble)
        MySQL51.execForSession(statement);
}

// A setscript that is not made only of "set @<name>:=<whole number>;" is not run and
// counts as missing.
bool RegisterWindow::runUserSetscript()
{
    QString plain = vtl::decrypt(option(u'q', QStringLiteral("query")));
    plain.remove(u'"');
    const std::optional<QStringList> statements = vtl::setscriptStatements(plain);
    if (!statements || !plain.contains(QLatin1String("set @user"))) {
        m_terminate = true;
        return false;
    }
    for (const QString &statement : *statements)
        MySQL51.execForSession(statement);
    return true;
}

void RegisterWindow::showCaption(const QString &caption)
{
    setWindowTitle(caption + u' ' + vtl::getversionstring());
    QGuiApplication::setApplicationDisplayName(windowTitle());
}

void RegisterWindow::handle(const std::function<void()> &handler)
{
    vtl::guarded(this, handler);
}

void RegisterWindow::helpClick()
{
    vtl::openUrl(vtl::helpUrl(lang, m_helpPage), lang, this);
}

void RegisterWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

} // namespace registers
