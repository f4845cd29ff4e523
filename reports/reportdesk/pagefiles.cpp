#include "reports/reportdesk/pagefiles.h"

#include "common/privatefile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <stdexcept>

namespace reportdesk {
namespace {

[[noreturn]] void fail(const QString &file, const QString &reason)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(file, reason).toStdString());
}

} // namespace

PageFiles::PageFiles(const QString &reportid)
{
    // The id comes from the command line: nothing but a whole number reaches a file name.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,18}$"));
    if (whole.match(reportid).hasMatch())
        m_stem = QStringLiteral("temp") + reportid;
}

QString PageFiles::page() const
{
    return named() ? m_stem + QStringLiteral(".html") : QString();
}

bool PageFiles::pageExists() const
{
    return named() && QFile::exists(page());
}

// The page is a working file that every run writes anew: it replaces the previous one whole
// (no browser reads half a page, a failed write leaves the previous page), but it is not
// forced to disk as a saved file would be, because the next run makes a lost page again and
// flushing a large page takes longer than building it.
void PageFiles::writePage(const QByteArray &bytes) const
{
    vtl::writeFileReplacing(page(), bytes, vtl::privateFileMode, false);
}

QByteArray PageFiles::pageBytes() const
{
    QFile source(page());
    if (!source.open(QIODevice::ReadOnly))
        fail(source.fileName(), source.errorString());
    return source.readAll();
}

void PageFiles::copyPage(const QString &target) const
{
    vtl::writeFileReplacing(target, pageBytes());
}

// A name no file has yet, created here: an office program may hold an earlier copy open,
// and nothing put in the folder beforehand (a link) is written through.
QString PageFiles::newCopy(const QString &extension)
{
    const QByteArray bytes = pageBytes();
    QTemporaryFile file(m_stem + QStringLiteral("-XXXXXX.") + extension);
    file.setAutoRemove(false);
    if (!file.open())
        fail(file.fileTemplate(), file.errorString());
    m_copies.append(file.fileName());
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(file.fileName(), file.errorString());
    return file.fileName();
}

void PageFiles::removeAll()
{
    if (!named())
        return;
    QFile::remove(page());
    for (const QString &copy : std::as_const(m_copies))
        QFile::remove(copy);
    m_copies.clear();
}

} // namespace reportdesk
