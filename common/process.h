#pragma once
#include <QString>
#include <QStringList>

namespace vtl {

/// Starts a command line (split by splitCommandLine()) as a detached process in the
/// current folder with the inherited environment; nobody waits for it. A program
/// named without a folder is taken from the current folder when it is there.
/// Throws std::runtime_error with the system's message when the start is refused.
void startDetached(const QString &commandLine);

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
    QStringList recorded;
    ProcessRecorder *previous;
};

} // namespace vtl
