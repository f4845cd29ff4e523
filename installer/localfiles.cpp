#include "installer/localfiles.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace installer {

void writeWhole(const QString &target, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(target);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         file.setPermissions(permissions) && file.commit();
    if (!written)
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(target, file.errorString()).toStdString());
}

bool streamcopyfile(const QString &source, const QString &target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return false;
    try {
        writeWhole(target, bytes, input.permissions());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void removeQuietly(const QString &fileName)
{
    QFile::remove(fileName);
}

} // namespace installer
