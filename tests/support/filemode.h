#pragma once
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace vtl::test {

/// The permission bits of `path` (07777), 0 when it cannot be read.
inline unsigned fileMode(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? unsigned(status.st_mode & 07777) : 0;
}

/// While alive, files are created as the umask 0 lets them: readable by everybody unless
/// the program itself restricts them.
class PermissiveUmask
{
public:
    PermissiveUmask() : previous(::umask(0)) {}
    ~PermissiveUmask() { ::umask(previous); }
    PermissiveUmask(const PermissiveUmask &) = delete;
    PermissiveUmask &operator=(const PermissiveUmask &) = delete;

private:
    mode_t previous;
};

/// Writes `path` readable and writable by everybody, as an older program version left it.
inline bool writeOpenFile(const QString &path, const QByteArray &bytes = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return ::chmod(QFile::encodeName(path).constData(), 0666) == 0;
}

} // namespace vtl::test
