#include "main/backup.h"

#include "common/process.h"
#include "common/seams/filedialogs.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "main/forms.h"
#include "main/tloginform.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace vantorel {

namespace {

const char *const dumpTool = "mysqldump";
const char *const backupFolder = "backup";
// The dump tool reads the password of its connection from here, so that it never
// stands on a command line.
const char *const passwordVariable = "MYSQL_PWD";

// Sets an environment variable of this process while it lives; processes started
// meanwhile inherit it. The previous state comes back afterwards.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QString &value)
        : name(name), wasSet(qEnvironmentVariableIsSet(name)), previous(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedVariable()
    {
        if (wasSet)
            qputenv(name, previous);
        else
            qunsetenv(name);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *name;
    bool wasSet;
    QByteArray previous;
};

} // namespace

QString backupfilename(const QDate &day)
{
    return "backup_" + day.toString("yyyy-MM-dd") + ".sql";
}

QStringList backuparguments(const vtl::db::ConnectionSettings &settings, const QString &resultFile)
{
    // Tools that no longer know --skip-secure-auth would refuse to run; "loose" makes
    // them skip it, and older ones still take it.
    return {"--host=" + settings.host,
            "--default-character-set=utf8",
            "--skip-add-drop-table",
            "--insert-ignore",
            "--loose-skip-secure-auth",
            "--user=" + settings.user,
            "--port=" + QString::number(settings.port),
            "-R",
            settings.database,
            "--result-file=" + resultFile};
}

QString quotedcommandline(const QString &program, const QStringList &arguments)
{
    QStringList line{program};
    for (const QString &argument : arguments) {
        if (argument.contains('"'))
            throw std::runtime_error(
                QStringLiteral("%1 cannot be started with a double quote in %2").arg(program, argument).toStdString());
        const bool quote = argument.isEmpty() || argument.contains(' ') || argument.contains('\t');
        line.append(quote ? '"' + argument + '"' : argument);
    }
    return line.join(' ');
}

void backupdatabase(QWidget *parent)
{
    vtl::guarded(parent, [parent] {
        if (userid != 0) {
            vtl::showMessage("Only Admin can do this.", parent);
            return;
        }
        QDir programFolder = QDir::current();
        if (!QFileInfo(programFolder, backupFolder).isDir() && !programFolder.mkdir(backupFolder))
            throw std::runtime_error(
                QStringLiteral("Unable to create directory %1").arg(programFolder.absoluteFilePath(backupFolder)).toStdString());

        vtl::FileRequest request;
        request.mode = vtl::FileRequest::Mode::Save;
        request.path = QDir(programFolder.absoluteFilePath(backupFolder)).absoluteFilePath(backupfilename(QDate::currentDate()));
        request.filter = "SQL files *.sql (*.sql);;All files *.* (*)";
        request.defaultSuffix = "sql";
        const QString chosen = vtl::chooseFile(request, parent);
        if (chosen.isEmpty())
            return;

        const vtl::db::ConnectionSettings &settings = LoginForm->MySQL51->settings();
        const QString line = quotedcommandline(dumpTool, backuparguments(settings, QDir::current().absoluteFilePath(chosen)));
        const ScopedVariable password(passwordVariable, settings.password);
        vtl::startDetached(line);
    });
}

} // namespace vantorel
