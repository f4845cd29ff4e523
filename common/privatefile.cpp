/*
 * Replaces a file as a whole. writeFileReplacing() refuses a symbolic link, writes the bytes to a
 * fresh temporary file beside the target, sets its mode and may sync it, then renames it over the
 * target. On any failure the temporary file is removed, and fail() throws with the system's errno
 * text.
 */
#include "privatefile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace vtl {
namespace {

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, reason).toStdString());
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        // An interrupted write is retried, and a short write advances the pointer and loops; a
        // zero or failed write returns false.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

bool isSymbolicLink(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

void writeFileReplacing(const QString &path, const QByteArray &bytes, unsigned mode, bool sync)
{
    if (isSymbolicLink(path))
        fail(path, QStringLiteral("it is a symbolic link"));
    const QByteArray target = QFile::encodeName(path);
    // mkstemp creates the file anew (never through a link) with mode 0600; rename then
    // replaces the directory entry itself, so a link put there meanwhile is not followed either.
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        fail(path, systemError());
    const bool written = ::fchmod(fd, mode_t(mode)) == 0 && writeAll(fd, bytes) && (!sync || ::fsync(fd) == 0);
    // errno is read before close(), which may change it, so the message names the step that
    // actually failed.
    const QString writeError = systemError();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.constData());
        // When the writing succeeded, only close() failed, so the errno it left is the one to
        // report.
        fail(path, written ? systemError() : writeError);
    }
    // The temporary name is the target plus a suffix, so both sit in one folder and rename swaps
    // the entry in one step.
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const QString renameError = systemError();
        ::unlink(temporary.constData());
        fail(path, renameError);
    }
}

} // namespace vtl
