#include "main/backup.h"

#include "common/db/error.h"
#include "common/privatefile.h"
#include "common/process.h"
#include "common/seams/dialogrunner.h"
#include "common/seams/filedialogs.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "main/forms.h"
#include "main/language.h"
#include "main/tbackupform.h"
#include "main/tloginform.h"
#include "main/tmainform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <optional>
#include <stdexcept>

#include <cstdio>

namespace vantorel {

namespace {

const char *const dumpTool = "mysqldump";
const char *const backupFolder = "backup";
// The dump tool reads its password from an option file on its standard input, so that it
// stands neither on a command line nor in an environment.
const char *const passwordOnInput = "--defaults-extra-file=/dev/stdin";

// A dump of the whole database needs the definitions of its routines, which the server hides
// from an account that neither defined them nor may read mysql.proc, and a lock on its tables.
// An account without them (the suite's own) would write a dump that silently lacks them.
std::optional<QString> cannotDumpWhole(vtl::db::Connection &connection)
{
    const QString account = connection.selectValue("select current_user()").toString();
    const auto refusal = [&account](const QString &english, const QString &bulgarian) {
        return inLanguage(QStringLiteral("The database account %1 cannot back up the whole database: it may not %2. "
                                         "Give the account of the server's administrator (root), or another one that "
                                         "may.")
                              .arg(account, english),
                          QStringLiteral("Акаунтът %1 не може да архивира цялата база данни: няма право да %2. Въведете "
                                         "акаунта на администратора на сървъра (root) или друг, който има това право.")
                              .arg(account, bulgarian));
    };
    if (connection.selectValue("select count(*) from information_schema.routines"
                               " where routine_schema = database() and routine_definition is null")
            .toLongLong()
        > 0)
        return refusal("read the definitions of the stored routines and triggers",
                       "чете съхранените процедури и тригерите");
    try {
        connection.exec("lock tables vtl_company read");
        connection.exec("unlock tables");
    } catch (const vtl::db::Error &e) {
        return refusal("lock the tables (" + e.message() + ")", "заключва таблиците (" + e.message() + ")");
    }
    return std::nullopt;
}

// The account of this one backup, on the server and database of the program's connection.
std::optional<vtl::db::ConnectionSettings> askAccount(QWidget *parent)
{
    static QPointer<TBackupForm> form;
    if (!form)
        form = new TBackupForm(parent);
    const bool given = vtl::execDialog(*form) == QDialog::Accepted;
    vtl::db::ConnectionSettings account = LoginForm->MySQL51->settings();
    account.user = form->user->text().trimmed();
    account.password = form->pass->text();
    form->pass->clear();
    if (!given)
        return std::nullopt;
    return account;
}

// An option file of the client group with the password, quoted as the tools read it.
QByteArray passwordOptions(const QString &password)
{
    QString quoted = password;
    quoted.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
    return "[client]\npassword=\"" + quoted.toUtf8() + "\"\n";
}

// The dump goes to a file beside the chosen one and takes its place once complete, so a
// failed dump neither leaves half a backup nor spoils an older one of that name.
void finishDump(const vtl::ProcessEnd &end, const QString &partial, const QString &chosen)
{
    QString failure = end.errors.trimmed();
    if (end.exitCode == 0 && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(chosen).constData()) == 0)
        return;
    if (end.exitCode == 0)
        failure = QStringLiteral("Cannot rename %1").arg(partial);
    QFile::remove(partial);
    if (QCoreApplication::closingDown())
        return;
    vtl::showError(inLanguage(QStringLiteral("The backup %1 was not written:\n%2").arg(chosen, failure),
                              QStringLiteral("Архивът %1 не беше записан:\n%2").arg(chosen, failure)),
                   MainForm);
}

} // namespace

QString backupfilename(const QDate &day)
{
    return "backup_" + day.toString("yyyy-MM-dd") + ".sql";
}

QStringList backuparguments(const vtl::db::ConnectionSettings &settings, const QString &resultFile)
{
    // Tools that no longer know --skip-secure-auth would refuse to run; "loose" makes
    // them skip it, and older ones still take it. The tables keep four-byte characters
    // (utf8mb4), which a dump in utf8 would turn into question marks. One transaction
    // gives every table as of one moment without locking the clerks out.
    return {passwordOnInput,
            "--host=" + settings.host,
            "--default-character-set=utf8mb4",
            "--skip-add-drop-table",
            "--insert-ignore",
            "--loose-skip-secure-auth",
            "--user=" + settings.user,
            "--port=" + QString::number(settings.port),
            "-R",
            "--triggers",
            "--single-transaction",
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
        const std::optional<vtl::db::ConnectionSettings> account = askAccount(parent);
        if (!account)
            return;
        {
            vtl::db::Connection dumper;
            dumper.setSettings(*account);
            dumper.open();
            if (const std::optional<QString> refusal = cannotDumpWhole(dumper)) {
                vtl::showMessage(*refusal, parent);
                return;
            }
        }
        QDir programFolder = QDir::current();
        if (!QFileInfo(programFolder, backupFolder).isDir()
            && !programFolder.mkdir(backupFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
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

        // Every customer and every password hash: the file is its owner's alone from the start.
        const QString result = QDir::current().absoluteFilePath(chosen);
        const QString partial = result + ".part";
        vtl::writeFileReplacing(partial, {}, vtl::privateFileMode, false);
        vtl::startFollowed(dumpTool, backuparguments(*account, partial), passwordOptions(account->password),
                           [partial, result](const vtl::ProcessEnd &end) { finishDump(end, partial, result); });
    });
}

} // namespace vantorel
