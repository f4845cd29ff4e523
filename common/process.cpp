/*
 * Starts external programs, either detached or as followed children whose end reaches a callback.
 * While a ProcessRecorder lives, the command lines are captured instead of started. Recorders form
 * a stack through a file-scope pointer: each constructor pushes itself and each destructor
 * restores the one before, so the innermost live recorder gets the entries. Both ways resolve a
 * bare name against the current folder and run there. A followed run is a self-deleting QObject
 * whose QProcess signals lead to a single end() call.
 */
#include "common/process.h"

#include "common/commandline.h"
#include "common/options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

namespace vtl {

namespace {

// Recorders must be destroyed in the reverse order of their creation; otherwise this pointer is
// restored to one already gone.
ProcessRecorder *activeRecorder = nullptr;

// Like the platform the suite comes from, a bare program name is looked up in the
// current folder first; anything else goes to the system's own search.
QString resolved(const QString &program)
{
    // A name with a slash is a path and stays as given. For example, "report" becomes the current
    // folder's report when that file exists; otherwise QProcess searches the system path.
    if (program.contains('/'))
        return program;
    const QFileInfo inCurrentFolder(QDir::current(), program);
    return inCurrentFolder.isFile() ? inCurrentFolder.absoluteFilePath() : program;
}

} // namespace

ProcessRecorder::ProcessRecorder()
    : previous(activeRecorder)
{
    activeRecorder = this;
}

ProcessRecorder::~ProcessRecorder()
{
    activeRecorder = previous;
}

void startDetached(const QString &commandLine)
{
    // The recorder keeps the unsplit text, so a test sees the quotes as they were typed.
    if (activeRecorder) {
        activeRecorder->recorded.append(commandLine);
        return;
    }
    // Splitting happens only here; the first piece is the program, and the list overload does the
    // resolving.
    QStringList arguments = splitCommandLine(commandLine);
    if (arguments.isEmpty())
        throw std::runtime_error("Cannot start an empty command line");
    const QString program = arguments.takeFirst();
    startDetached(program, arguments);
}

void startDetached(const QString &program, const QStringList &arguments, const QMap<QString, QString> &environment)
{
    if (activeRecorder) {
        // The arguments are joined without quoting, so the record does not show where an argument
        // containing blanks ends.
        activeRecorder->recorded.append((QStringList{program} + arguments).join(u' '));
        return;
    }
    QProcess process;
    process.setProgram(resolved(program));
    process.setArguments(arguments);
    process.setWorkingDirectory(QDir::currentPath());
    // With no extra variables QProcess keeps its default environment; otherwise the system
    // environment is copied and the given keys add to it or override it.
    if (!environment.isEmpty()) {
        QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
        for (auto it = environment.begin(); it != environment.end(); ++it)
            inherited.insert(it.key(), it.value());
        process.setProcessEnvironment(inherited);
    }
    // startDetached() returns false when the launch fails, and errorString() then carries the
    // reason for the message.
    if (!process.startDetached())
        throw std::runtime_error(QStringLiteral("Cannot start %1: %2")
                                     .arg(process.program(), process.errorString())
                                     .toStdString());
}

namespace {

// The child of one followed run; the application object owns it, so that a run still going
// at the end is waited for in its destructor instead of being killed with it.
class FollowedRun : public QObject
{
public:
    // The application object is the parent, so the run outlives the caller's scope until end()
    // schedules its deletion.
    FollowedRun(std::function<void(const ProcessEnd &)> finished)
        : QObject(QCoreApplication::instance()), m_finished(std::move(finished))
    {
        // Standard output is discarded, so it never fills a pipe; standard error stays buffered
        // and is read once at the end.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setWorkingDirectory(QDir::currentPath());
        connect(&m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
            // A crash reports -1 whatever exitCode holds; everything written to standard error so
            // far becomes the errors text.
            end({status == QProcess::NormalExit ? exitCode : -1, QString::fromLocal8Bit(m_process.readAllStandardError())});
        });
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // Only a failed start ends the run here; for a crash, finished follows and reports it.
            if (error == QProcess::FailedToStart)
                end({-1, QStringLiteral("Cannot start %1: %2").arg(m_process.program(), m_process.errorString())});
        });
    }

    ~FollowedRun() override
    {
        // This wait has no time limit; it happens when the application object destroys the run
        // while the child still goes.
        if (m_process.state() != QProcess::NotRunning)
            m_process.waitForFinished(-1);
    }

    void start(const QString &program, const QStringList &arguments, const QByteArray &input)
    {
        m_process.start(program, arguments);
        // The input is buffered until the process has started; closing the write channel sends
        // end-of-file once it is written.
        m_process.write(input);
        m_process.closeWriteChannel();
    }

private:
    void end(const ProcessEnd &result)
    {
        // The flag makes the callback run once, even if a second signal arrives.
        if (m_ended)
            return;
        m_ended = true;
        if (m_finished)
            m_finished(result);
        // deleteLater, not delete, because end() runs inside a slot connected to m_process, which
        // this object owns.
        deleteLater();
    }

    QProcess m_process;
    std::function<void(const ProcessEnd &)> m_finished;
    bool m_ended = false;
};

} // namespace

void startFollowed(const QString &program, const QStringList &arguments, const QByteArray &input,
                   std::function<void(const ProcessEnd &)> finished)
{
    if (activeRecorder) {
        activeRecorder->recorded.append((QStringList{program} + arguments).join(u' '));
        return;
    }
    (new FollowedRun(std::move(finished)))->start(resolved(program), arguments, input);
}

bool programExists(const QString &program)
{
    // Only the current folder is checked, not the system path that a start may fall back to.
    return QFileInfo(QDir::current(), executableName(program)).isFile();
}

} // namespace vtl
