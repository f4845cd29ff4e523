#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace installer {

/// Permissions of a program put in place: read and execute for all, write for the owner.
inline constexpr QFileDevice::Permissions programPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::ExeOther;
/// Permissions of a data file (a list, a library): read for all, write for the owner.
inline constexpr QFileDevice::Permissions dataPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther;

/// Writes `bytes` as `target` through a temporary file in the same folder that is renamed
/// over the target once it is complete: the target is either the old file or the whole
/// new one. Throws std::runtime_error with the system's message when it cannot be written.
void writeWhole(const QString &target, const QByteArray &bytes, QFileDevice::Permissions permissions);

/// Reads the whole source and puts it in place as `target` the same way, with the
/// source's permissions. Any failure gives false and leaves the target as it was.
bool streamcopyfile(const QString &source, const QString &target);

/// Deletes a file; a failure (no such file, no right) is ignored.
void removeQuietly(const QString &fileName);

} // namespace installer
