#include "installer/tmainform.h"

#include "common/commandline.h"
#include "common/options.h"
#include "common/process.h"
#include "common/seams/messageboxes.h"
#include "common/version.h"
#include "installer/messages.h"
#include "installer/selfupdate.h"
#include "installer/sitefiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

namespace installer {

namespace {

// The update copy waits for the installer that started it to let go of its file: that
// one ends right after the start, so a few seconds are plenty.
constexpr int replaceTries = 50;
constexpr int replacePauseMs = 100;

} // namespace

TMainForm::TMainForm(InstallerStart start, QWidget *parent)
    : QMainWindow(parent)
    , startup(std::move(start))
{
    setupUi(this);
    Timer1.setInterval(1000);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    connect(this->start, &QAction::triggered, this, &TMainForm::startClick);
    connect(closebtn, &QAction::triggered, this, &TMainForm::closebtnClick);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

bool TMainForm::silentMode() const
{
    return vtl::option('x', QStringLiteral("exit"), startup.arguments) == QLatin1String("1");
}

void TMainForm::FormCreate()
{
    const QFileInfo own(startup.programFile);
    setWindowTitle(own.fileName());
    if (own.fileName() == vtl::executableName(installerProgram)) {
        if (updinstaller(startup.site, own.absolutePath(), vtl::getversionstring(),
                         vtl::option('x', QStringLiteral("exit"), startup.arguments))) {
            endInstaller();
            return;
        }
    } else {
        replaceInstaller(own.absolutePath(), replaceTries, replacePauseMs);
    }
    Timer1.start();
}

void TMainForm::Timer1Timer()
{
    Timer1.stop();
    if (!silentMode()) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(startup.programFile).absolutePath() + '/');
        const QString text = messages::installedIn.text() + '\n' + folder + '\n' + messages::proceed.text();
        // Going on installs; nothing is dropped, so Enter goes on as the question proposes.
        if (vtl::confirm(messages::installing.text(), text, this, vtl::Answer::Yes) != vtl::Answer::Yes) {
            report(messages::cancelled.text());
            return;
        }
    }
    instalation();
}

void TMainForm::instalation()
{
    try {
        showReport(installer::instalation(startup.site, *this));
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        report(messages::stopped.text().arg(text));
        if (!silentMode())
            vtl::showError(text, this);
    }
    if (silentMode())
        endInstaller();
    else
        start->setEnabled(true);
}

void TMainForm::startClick()
{
    // By its full name in the installer's folder: a folder without it must not start
    // another program of that name found elsewhere.
    const QString program = QDir(QFileInfo(startup.programFile).absolutePath()).filePath(vtl::executableName(mainProgram));
    try {
        vtl::startDetached(program, {});
    } catch (const std::exception &error) {
        vtl::showError(QString::fromUtf8(error.what()), this);
        return;
    }
    endInstaller();
}

void TMainForm::closebtnClick()
{
    endInstaller();
}

// However the window goes (Close, the window's close box, the end of a silent run), the
// installer ends with it.
void TMainForm::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (!endRequested) {
        endRequested = true;
        emit ended();
    }
}

void TMainForm::endInstaller()
{
    close();
}

void TMainForm::showReport(const InstallReport &result)
{
    if (!result.listFailure.isEmpty())
        return report((result.listRefused ? messages::listRefused : messages::unreachable).text().arg(result.listFailure));
    QStringList lines{result.installed.isEmpty() ? messages::upToDate.text() : messages::finished.text()};
    if (!result.installed.isEmpty())
        lines.append(messages::putInPlace.text().arg(result.installed.join(QStringLiteral(", "))));
    if (!result.notPutInPlace.isEmpty())
        lines.append(messages::inUse.text().arg(result.notPutInPlace.join(QStringLiteral(", "))));
    if (!result.refused.isEmpty())
        lines.append(messages::refused.text().arg(result.refused.join('\n')));
    report(lines.join('\n'));
}

// The window's status line; a silent run has no window, so standard error gets it.
void TMainForm::report(const QString &text)
{
    status->setPlainText(text);
    if (silentMode())
        qWarning().noquote() << windowTitle() + ": " + text;
}

void TMainForm::setRange(int maximum)
{
    ProgressBar1->setRange(0, maximum);
}

void TMainForm::setPosition(int position)
{
    ProgressBar1->setValue(position);
}

void TMainForm::fetching(const QString &fileName)
{
    status->setPlainText(messages::downloading.text().arg(fileName));
}

bool TMainForm::betweenPrograms()
{
    QCoreApplication::processEvents();
    return !endRequested;
}

} // namespace installer
