#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace reportdesk {

/// The working files of a report in the current folder: "temp" + report id + ".html" and
/// its copies with the extensions of the office programs, each copy under a name of its
/// own ("temp<id>-XXXXXX.odt"). Only a report id that is a whole number names files; for
/// any other text there are none. Every file is owner-only and none is written through a
/// symbolic link.
class PageFiles
{
public:
    explicit PageFiles(const QString &reportid = {});

    bool named() const { return !m_stem.isEmpty(); }
    /// "temp<id>.html".
    QString page() const;

    /// Whether a run has written the page.
    bool pageExists() const;
    /// Writes the page file in one save. Throws std::runtime_error with the system's message.
    void writePage(const QByteArray &bytes) const;
    /// Puts the page's text into `target`, replacing a file of that name. Throws
    /// std::runtime_error with the system's message.
    void copyPage(const QString &target) const;
    /// Makes a new copy of the page for an office program, "temp<id>-XXXXXX." + extension,
    /// and returns its name; it goes with removeAll(). Throws std::runtime_error.
    QString newCopy(const QString &extension);
    /// The copies made so far.
    const QStringList &copies() const { return m_copies; }
    /// Deletes the page and its copies; files that are missing or cannot go are passed over.
    void removeAll();

private:
    QByteArray pageBytes() const;

    QString m_stem;
    QStringList m_copies;
};

} // namespace reportdesk
