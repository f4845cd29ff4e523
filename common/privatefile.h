#pragma once
#include <QByteArray>
#include <QString>

namespace vtl {

/// Read and write for the owner only: the mode of every file that holds a secret or the
/// company's data.
inline constexpr unsigned privateFileMode = 0600;

/// Replaces the file `path` whole with `bytes`: they go to a new file of exactly `mode`
/// (whatever the umask or the old file's mode) beside it, which then takes the old one's
/// place, so a reader never sees half a file. A `path` that is a symbolic link is refused,
/// never written through. `sync` forces the bytes to disk before the swap.
/// Throws std::runtime_error with a message for the user.
void writeFileReplacing(const QString &path, const QByteArray &bytes, unsigned mode = privateFileMode,
                        bool sync = true);

/// Whether `path` names a symbolic link, dangling or not.
bool isSymbolicLink(const QString &path);

} // namespace vtl
