#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace vtl {

/// Starts a command line (split by splitCommandLine()) as a detached process in the
/// current folder with the inherited environment; nobody waits for it. A program
/// named without a folder is taken from the current folder when it is there.
/// Throws std::runtime_error with the system's message when the start is refused.
void startDetached(const QString &commandLine);

/// The same for a program and its own argument list, which no splitting can change;
/// `environment` adds variables for that one process only (a secret it must not get
/// on its command line). Recorded as the program and its arguments joined by blanks.
void startDetached(const QString &program, const QStringList &arguments,
                   const QMap<QString, QString> &environment = {});

/// How a followed program ended: its exit code (-1 when it crashed or could not start) and
/// what it wrote to standard error.
struct ProcessEnd
{
    int exitCode = -1;
    QString errors;
};

/// Starts a program as a child of this process, in the current folder (a bare name found
/// there first, as startDetached() does), writes `input` to its standard input and closes
/// it: a secret it reads there stands neither on its command line nor in its environment.
/// When it ends it is reaped and `finished` runs on the event loop. A run still going when
/// the application object goes is waited for, not killed. Recorded like startDetached().
void startFollowed(const QString &program, const QStringList &arguments, const QByteArray &input,
                   std::function<void(const ProcessEnd &)> finished);

/// Whether the program's executable file (name without suffix) is in the current folder.
bool programExists(const QString &program);

/// While alive, startDetached() records its command lines here instead of starting them.
class ProcessRecorder
{
public:
    ProcessRecorder();
    ~ProcessRecorder();
    ProcessRecorder(const ProcessRecorder &) = delete;
    ProcessRecorder &operator=(const ProcessRecorder &) = delete;

    QStringList commandLines() const { return recorded; }

private:
    friend void startDetached(const QString &commandLine);
    friend void startDetached(const QString &program, const QStringList &arguments,
                              const QMap<QString, QString> &environment);
    friend void startFollowed(const QString &program, const QStringList &arguments, const QByteArray &input,
                              std::function<void(const ProcessEnd &)> finished);
    QStringList recorded;
    ProcessRecorder *previous;
};

} // namespace vtl
