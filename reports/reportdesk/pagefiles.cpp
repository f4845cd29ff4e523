#include "reports/reportdesk/pagefiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <filesystem>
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
    return copyName(QStringLiteral("html"));
}

QString PageFiles::copyName(const QString &extension) const
{
    return named() ? m_stem + u'.' + extension : QString();
}

QStringList PageFiles::copyExtensions()
{
    return {QStringLiteral("doc"), QStringLiteral("xls"), QStringLiteral("odt"), QStringLiteral("ods")};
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
    QTemporaryFile file(page() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        fail(page(), file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(page(), file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    file.close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(), QFile::encodeName(page()).toStdString(),
                            error);
    if (error)
        fail(page(), QString::fromStdString(error.message()));
    file.setAutoRemove(false);
}

void PageFiles::copyPage(const QString &target) const
{
    QFile source(page());
    if (!source.open(QIODevice::ReadOnly))
        fail(source.fileName(), source.errorString());
    const QByteArray bytes = source.readAll();
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(target, file.errorString());
}

void PageFiles::removeAll() const
{
    if (!named())
        return;
    QFile::remove(page());
    for (const QString &extension : copyExtensions())
        QFile::remove(copyName(extension));
}

} // namespace reportdesk
