#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace installer {

/// One file of a release, as the release's manifest names it.
struct ReleasedFile
{
    QString kind;       ///< "program", "data" (a file programs read from their folder), "tool" or "list"
    QString version;    ///< in the form of the lists; "0" for a file without a version of its own
    qint64 size = 0;    ///< in bytes
    QByteArray sha256;  ///< the raw 32 bytes
    QString name;       ///< the file's name on the site and in the program folder
};

/// The signed manifest of a release: a release number that grows with every release and
/// every file of the site with its kind, version, size and SHA-256. Lines of text:
///
///     release 1765913995
///     file program 201218.0 83456 <64 hex digits> sales
///
/// Blank lines, lines starting with "#" and lines of another keyword are skipped; the
/// name is the rest of its line.
class Manifest
{
public:
    /// Throws std::runtime_error saying what is wrong when `text` is no manifest.
    static Manifest parse(const QByteArray &text);

    quint64 release() const { return number; }
    /// The file of that name, or nullptr when the release has none.
    const ReleasedFile *find(const QString &name) const;
    /// The names of the files of a kind, in the manifest's order.
    QStringList names(const QString &kind) const;

private:
    quint64 number = 0;
    QList<ReleasedFile> files;
};

/// Why `bytes` are not the release's file `file`, for the user; nothing when they are.
std::optional<QString> mismatch(const ReleasedFile &file, const QByteArray &bytes);

} // namespace installer
