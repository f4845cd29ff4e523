/*
 * Starts a private CUPS scheduler in a temporary folder with one PDF queue and gives access to the
 * job files it writes. instance creates the single PrintQueue on first use, and its constructor
 * runs start. start builds the server's folders and configuration, links the system's CUPS helpers
 * beside a shell backend and launches cupsd. It then points CUPS_SERVER, LPDEST and PRINTER at the
 * server and retries lpadmin until the queue exists and is the default. jobs, waitForJobs and
 * clear work on the folder the backend writes to; shutDown destroys the instance, whose destructor
 * stops cupsd.
 */
#include "tests/printing/printqueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <stdexcept>

namespace printing::test {

namespace {

const char *const cupsd = "/usr/sbin/cupsd";
const char *const cupsLibrary = "/usr/lib/cups";
const char *const pdfModel = "lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// The backend of the queue: each job into "job-<id>.pdf" of the folder its device names,
// written under another name first so that a file that is there is complete.
const char *const backend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'file vtlpdf "Unknown" "One file per job"'; exit 0; fi
dir=${DEVICE_URI#vtlpdf:}
if [ $# -ge 6 ]; then cat "$6" > "$dir/job-$1.part"; else cat > "$dir/job-$1.part"; fi
mv "$dir/job-$1.part" "$dir/job-$(printf '%06d' "$1").pdf"
)";

// Throws when the file cannot be opened or the write is short; the constructor catches this and
// records the message.
void writeFile(const QString &path, const QByteArray &text, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // True only for a normal exit with code 0 within 30 seconds; the merged output is still handed
    // back on failure so it can go into an error message.
    const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return ok;
}

} // namespace

namespace {
std::unique_ptr<PrintQueue> running;
} // namespace

PrintQueue &PrintQueue::instance()
{
    // The constructor is private, so make_unique cannot reach it and new is used instead.
    if (!running)
        running.reset(new PrintQueue);
    return *running;
}

void PrintQueue::shutDown()
{
    running.reset();
}

PrintQueue::PrintQueue()
{
    try {
        start();
    } catch (const std::exception &error) {
        // The instance exists even when the server did not start, so callers check problem()
        // instead of catching an exception.
        m_problem = QString::fromUtf8(error.what());
    }
}

PrintQueue::~PrintQueue()
{
    if (m_cupsd && m_cupsd->state() != QProcess::NotRunning) {
        m_cupsd->terminate();
        // Allows ten seconds for a clean stop after terminate, then kills the process.
        if (!m_cupsd->waitForFinished(10000))
            m_cupsd->kill();
        m_cupsd->waitForFinished(5000);
    }
}

void PrintQueue::start()
{
    if (!QFileInfo(QString::fromLatin1(cupsd)).isExecutable())
        throw std::runtime_error("CUPS is not installed (scripts/install-deps installs it)");
    const QDir d(m_folder.path());
    // The server runs its helpers (the driver lister, the filters) as its own user.
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // jobs is the folder the backend writes into; the other folders are named to cupsd in
    // cups-files.conf.
    for (const char *sub : {"root", "spool", "cache", "state", "log", "bin", "bin/backend", "jobs"})
        d.mkpath(QString::fromLatin1(sub));
    // The server's programs are the system's, beside a backend of our own.
    for (const QFileInfo &entry : QDir(QString::fromLatin1(cupsLibrary)).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // bin/backend is skipped, so that folder holds only the vtlpdf backend and not the
        // system's backends.
        if (entry.fileName() != QLatin1String("backend"))
            QFile::link(entry.absoluteFilePath(), d.filePath(QStringLiteral("bin/") + entry.fileName()));
    }
    writeFile(d.filePath(QStringLiteral("bin/backend/vtlpdf")), backend,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString socket = d.filePath(QStringLiteral("cups.sock"));
    writeFile(d.filePath(QStringLiteral("root/cupsd.conf")),
              QStringLiteral("Listen %1\nLogLevel warn\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n")
                  .arg(socket)
                  .toUtf8());
    writeFile(d.filePath(QStringLiteral("root/cups-files.conf")),
              QStringLiteral("ServerRoot %1\nRequestRoot %2\nCacheDir %3\nStateDir %4\nServerBin %5\nDataDir /usr/share/cups\n"
                             "ErrorLog %6\nAccessLog %7\nPageLog %7\nFileDevice Yes\n")
                  .arg(d.filePath(QStringLiteral("root")), d.filePath(QStringLiteral("spool")), d.filePath(QStringLiteral("cache")),
                       d.filePath(QStringLiteral("state")), d.filePath(QStringLiteral("bin")),
                       d.filePath(QStringLiteral("log/error_log")), d.filePath(QStringLiteral("log/access_log")))
                  .toUtf8());

    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -f keeps cupsd in the foreground, so this QProcess owns it and can stop it; -c and -s name
    // the two files written above.
    m_cupsd->start(QString::fromLatin1(cupsd), {QStringLiteral("-f"), QStringLiteral("-c"), d.filePath(QStringLiteral("root/cupsd.conf")),
                                                QStringLiteral("-s"), d.filePath(QStringLiteral("root/cups-files.conf"))});
    if (!m_cupsd->waitForStarted(10000))
        throw std::runtime_error("cupsd did not start");
    // Set after cupsd starts and before lpstat, so the CUPS tools below, Qt and any child programs
    // all reach this server and queue.
    qputenv("CUPS_SERVER", socket.toUtf8());
    qputenv("LPDEST", queueName);
    qputenv("PRINTER", queueName);
    const QDeadlineTimer ready(20000);
    // lpstat -r succeeds once the scheduler answers; if cupsd has exited, the wait ends at once
    // instead of after 20 seconds.
    while (!run(QStringLiteral("lpstat"), {QStringLiteral("-r")})) {
        if (ready.hasExpired() || m_cupsd->state() == QProcess::NotRunning)
            throw std::runtime_error("cupsd does not answer");
        QThread::msleep(50);
    }
    // A server that has just started may still drop the first requests.
    QString output;
    const QDeadlineTimer added(20000);
    // Adds the queue on the jobs folder, enabled and with the generic PDF model, then makes it the
    // default. Both calls are retried together every 200 ms for up to 20 seconds, and output holds
    // the last failure.
    while (!run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QString::fromLatin1(queueName), QStringLiteral("-v"),
                                            QStringLiteral("vtlpdf:") + d.filePath(QStringLiteral("jobs")), QStringLiteral("-E"),
                                            QStringLiteral("-m"), QString::fromLatin1(pdfModel)},
                &output) ||
           !run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QString::fromLatin1(queueName)}, &output)) {
        if (added.hasExpired())
            throw std::runtime_error(("lpadmin failed: " + output).toStdString());
        QThread::msleep(200);
    }
}

QStringList PrintQueue::jobs() const
{
    const QDir folder(QDir(m_folder.path()).filePath(QStringLiteral("jobs")));
    QStringList files;
    // Name order is arrival order because the backend zero-pads the id: job 7 is job-000007.pdf
    // and sorts before job-000010.pdf. Unfinished .part files do not match the pattern.
    for (const QString &name : folder.entryList({QStringLiteral("job-*.pdf")}, QDir::Files, QDir::Name))
        files.append(folder.filePath(name));
    return files;
}

QStringList PrintQueue::waitForJobs(int count) const
{
    const QDeadlineTimer deadline(30000);
    QStringList files = jobs();
    while (files.size() < count && !deadline.hasExpired()) {
        // Handles events while waiting, so printing code running in this process can carry on and
        // send its job.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
        files = jobs();
    }
    // After 30 seconds it returns the files found so far, which may be fewer than count, so
    // callers check the size.
    return files;
}

void PrintQueue::clear() const
{
    for (const QString &file : jobs())
        QFile::remove(file);
}

} // namespace printing::test
