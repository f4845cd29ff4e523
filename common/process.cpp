#include "common/process.h"

#include "common/commandline.h"
#include "common/options.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

namespace vtl {

namespace {

ProcessRecorder *activeRecorder = nullptr;

// Like the platform the suite comes from, a bare program name is looked up in the
// current folder first; anything else goes to the system's own search.
QString resolved(const QString &program)
{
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
    if (activeRecorder) {
        activeRecorder->recorded.append(commandLine);
        return;
    }
    QStringList arguments = splitCommandLine(commandLine);
    if (arguments.isEmpty())
        throw std::runtime_error("Cannot start an empty command line");
    const QString program = arguments.takeFirst();
    startDetached(program, arguments);
}

void startDetached(const QString &program, const QStringList &arguments, const QMap<QString, QString> &environment)
{
    if (activeRecorder) {
        activeRecorder->recorded.append((QStringList{program} + arguments).join(u' '));
        return;
    }
    QProcess process;
    process.setProgram(resolved(program));
    process.setArguments(arguments);
    process.setWorkingDirectory(QDir::currentPath());
    if (!environment.isEmpty()) {
        QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
        for (auto it = environment.begin(); it != environment.end(); ++it)
            inherited.insert(it.key(), it.value());
        process.setProcessEnvironment(inherited);
    }
    if (!process.startDetached())
        throw std::runtime_error(QStringLiteral("Cannot start %1: %2")
                                     .arg(process.program(), process.errorString())
                                     .toStdString());
}

bool programExists(const QString &program)
{
    return QFileInfo(QDir::current(), executableName(program)).isFile();
}

} // namespace vtl
