#pragma once
#include <QString>
#include <QtGlobal>

namespace vtl::test {

/// A TCP listener on 127.0.0.1 that a hostile page is told to reach (by a picture, a
/// style, a script): whether anything connected says whether the page made a request.
class RequestTrap
{
public:
    RequestTrap();
    ~RequestTrap();
    RequestTrap(const RequestTrap &) = delete;
    RequestTrap &operator=(const RequestTrap &) = delete;

    /// "http://127.0.0.1:<port>/" + path.
    QString url(const QString &path) const;
    /// Whether a connection came (the system queues it even while no one accepts).
    bool requested() const;

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

/// Debian's Chromium, empty when it is not installed (the browser tests then skip).
QString chromium();

/// Loads a local file in headless Chromium (a profile folder of its own in `scratch`, no
/// network services, a few seconds of the page's own time for its timers) and returns the
/// document as it stands afterwards, scripts run; `problem` says why when Chromium could
/// not run. --no-sandbox is passed only when running as root, which Chromium needs.
QString renderedDocument(const QString &file, const QString &scratch, QString &problem);

} // namespace vtl::test
