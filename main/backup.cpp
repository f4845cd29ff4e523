#include "main/backup.h"

#include "common/db/error.h"
#include "common/process.h"
#include "common/seams/filedialogs.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "main/forms.h"
#include "main/language.h"
#include "main/tloginform.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <stdexcept>

namespace vantorel {

namespace {

const char *const dumpTool = "mysqldump";
const char *const backupFolder = "backup";
// The dump tool reads the password of its connection from here, so that it never
// stands on a command line; only the dump's own process gets it.
const char *const passwordVariable = "MYSQL_PWD";

// A dump of the whole database needs the definitions of its routines, which the server hides
// from an account that neither defined them nor may read mysql.proc, and a lock on its tables.
// The suite's own account has neither; its dump would silently lack them.
std::optional<QString> cannotDumpWhole(vtl::db::Connection &connection)
{
    const QString account = connection.selectValue("select current_user()").toString();
    const QString refusal =
        QStringLiteral("The database account %1 cannot back up the whole database: it may not %2. Make backups as "
                       "the server's administrator (root), for instance with mariadb-dump --routines --triggers "
                       "--single-transaction %3.");
    const QString database = connection.settings().database;
    if (connection.selectValue("select count(*) from information_schema.routines"
                               " where routine_schema = database() and routine_definition is null")
            .toLongLong()
        > 0)
        return refusal.arg(account, "read the definitions of the stored routines and triggers", database);
    try {
        connection.exec("lock tables vtl_company read");
        connection.exec("unlock tables");
    } catch (const vtl::db::Error &e) {
        return refusal.arg(account, "lock the tables (" + e.message() + ")", database);
    }
    return std::nullopt;
}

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

void backupdatabase(QWidget *parent)
{
    vtl::guarded(parent, [parent] {
        if (userid != 0) {
            vtl::showMessage(inLanguage("Only Admin can do this.", "Само администраторът може да направи това."), parent);
            return;
        }
        if (const std::optional<QString> refusal = cannotDumpWhole(*LoginForm->MySQL51)) {
            vtl::showMessage(*refusal, parent);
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
        vtl::startDetached(dumpTool, backuparguments(settings, QDir::current().absoluteFilePath(chosen)),
                           {{passwordVariable, settings.password}});
    });
}

} // namespace vantorel
