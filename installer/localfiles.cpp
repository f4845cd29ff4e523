#include "installer/localfiles.h"

#include "common/privatefile.h"

#include <QFile>

#include <stdexcept>

namespace installer {

namespace {

// The file mode of Qt's owner, group and other permissions.
unsigned fileMode(QFileDevice::Permissions permissions)
{
    const unsigned bits = unsigned(permissions.toInt());
    return ((bits >> 12) & 07) << 6 | ((bits >> 4) & 07) << 3 | (bits & 07);
}

} // namespace

// A link in the program folder, put in place of a program or of its update copy, is
// refused: the update never writes the file a link names, nor changes its mode.
void writeWhole(const QString &target, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    vtl::writeFileReplacing(target, bytes, fileMode(permissions));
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
