#pragma once
#include "installer/instalation.h"
#include "installer/updatesite.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include "ui_tmainform.h"

namespace installer {

/// How the installer was started.
struct InstallerStart
{
    QString programFile;   ///< the running installer's file
    QStringList arguments; ///< its command line without the program name
    UpdateSite site;
};

/// The installer window: replaces itself by a newer installer from the site, asks for
/// confirmation (not in silent mode "-x 1"), runs the update procedure and then offers
/// Execute, which starts the main program.
class TMainForm : public QMainWindow, public Ui::TMainForm, private UpdateProgress
{
    Q_OBJECT
public:
    explicit TMainForm(InstallerStart start, QWidget *parent = nullptr);

    /// Started with "-x 1": hidden, asking nothing, ending after the update.
    bool silentMode() const;
    /// Whether the installer has asked to end (then the program ends as soon as it can).
    bool hasEnded() const { return endRequested; }

    void FormCreate();
    void Timer1Timer();
    void instalation();
    void startClick();
    void closebtnClick();

    /// Starts the confirmation and the update about one second after creation.
    QTimer Timer1;

signals:
    /// The installer is done: the program ends.
    void ended();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void endInstaller();
    void showReport(const InstallReport &report);
    void report(const QString &text);

    void setRange(int maximum) override;
    void setPosition(int position) override;
    void fetching(const QString &fileName) override;
    bool betweenPrograms() override;

    InstallerStart startup;
    bool endRequested = false;
};

} // namespace installer
