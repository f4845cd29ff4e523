#pragma once
#include "common/app/moduleconnection.h"
#include "common/db/connection.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>

namespace registers {

/// The main window of a register program of lists/ (listdesk, rights and the registers
/// that follow them): it connects with the values of the command line the main program
/// starts it with, shows its caption with the version, opens its help page and runs
/// every handler so that an error ends it with the error's own message.
///
/// A program's window sets up its controls and calls start() as the last step of its
/// constructor; FormCreate() is its window start-up, FormShow() its first show.
class RegisterWindow : public QMainWindow
{
    Q_OBJECT
public:
    ~RegisterWindow() override;

    /// Start-up asked the program to end as soon as its event loop starts.
    bool terminateRequested() const { return m_terminate; }

    /// The program's only database connection.
    vtl::db::Connection MySQL51;
    /// The configured language.
    const QString lang;

protected:
    /// `arguments`: the command line without the program name; `helpPage`: the window's
    /// page of the help site ("lists.html").
    RegisterWindow(const QString &lang, const QStringList &arguments, const QString &helpPage,
                   QWidget *parent = nullptr);

    /// Lets the installed catalogue translate the window (it does so when a window is
    /// polished), then runs FormCreate(), so that start-up texts stay on top.
    void start();
    /// The window start-up.
    virtual void FormCreate() = 0;
    /// The first show; by default the caption gets the version (showCaption()).
    virtual void FormShow();

    /// An option of the command line, by short letter or long name.
    QString option(QChar shortName, const QString &longName) const;
    /// Connects with the connection of the start options (vtl::moduleConnection), then
    /// sends each statement of the preamble.
    void connectFromCommandLine(const QStringList &preamble = vtl::connectionPreamble());
    /// Runs the setscript of -q when it is made only of "set @<name>:=<whole number>;"
    /// and sets @user; otherwise asks the program to end. Returns whether it ran.
    bool runUserSetscript();

    /// The caption, a blank and the version string, also as the application title.
    void showCaption(const QString &caption);
    /// Runs a handler: an error ends it and its message is shown.
    void handle(const std::function<void()> &handler);
    /// Opens the window's help page in the configured language.
    void helpClick();

    void showEvent(QShowEvent *event) override;

private:
    QStringList m_arguments;
    QString m_helpPage;
    bool m_terminate = false;
    bool m_shown = false;
};

} // namespace registers
