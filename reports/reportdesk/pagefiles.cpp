#include "reports/reportdesk/pagefiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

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

void PageFiles::writePage(const QByteArray &bytes) const
{
    QSaveFile file(page());
    if (!file.open(QIODevice::WriteOnly))
        fail(file.fileName(), file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(file.fileName(), file.errorString());
    if (!file.commit())
        fail(file.fileName(), file.errorString());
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
