#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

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
    QStringList recorded;
    ProcessRecorder *previous;
};

} // namespace vtl
