#pragma once
#include <QString>
#include <QUrl>

class QWidget;

namespace vtl {

/// The one place that hands a URL or a file to the desktop: the default browser or
/// the file's associated program. Tests install a recorder that notes each URL.
class Desktop
{
public:
    virtual ~Desktop() = default;
    /// Whether the desktop accepted the URL.
    virtual bool open(const QUrl &url) = 0;

    /// Makes `desktop` the current one (nullptr: the real desktop again); returns the previous.
    static Desktop *install(Desktop *desktop);
    static Desktop &current();
};

/// Opens a web address in the default browser.
bool openUrl(const QUrl &url);
/// Opens a local file (relative to the current folder) in its associated program.
bool openFile(const QString &path);

/// The same, and when no browser takes the address a message says so, in Bulgarian for
/// `lang` "bg" and in English otherwise.
bool openUrl(const QUrl &url, const QString &lang, QWidget *parent);
/// The same for a file that no program opens.
bool openFile(const QString &path, const QString &lang, QWidget *parent);

} // namespace vtl
