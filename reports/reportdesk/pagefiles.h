#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace reportdesk {

/// The working files of a report in the current folder: "temp" + report id + ".html" and
/// its copies with the extensions of the office programs. Only a report id that is a
/// whole number names files; for any other text there are none.
class PageFiles
{
public:
    explicit PageFiles(const QString &reportid = {});

    bool named() const { return !m_stem.isEmpty(); }
    /// "temp<id>.html".
    QString page() const;
    /// "temp<id>." + extension.
    QString copyName(const QString &extension) const;
    /// The extensions of the copies: doc, xls, odt, ods.
    static QStringList copyExtensions();

    /// Whether a run has written the page.
    bool pageExists() const;
    /// Writes the page file in one save. Throws std::runtime_error with the system's message.
    void writePage(const QByteArray &bytes) const;
    /// Puts the page's text into `target`, replacing a file of that name. Throws
    /// std::runtime_error with the system's message.
    void copyPage(const QString &target) const;
    /// Deletes the page and its copies; files that are missing or cannot go are passed over.
    void removeAll() const;

private:
    QString m_stem;
};

} // namespace reportdesk
