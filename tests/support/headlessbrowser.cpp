/*
 * Holds two helpers for browser tests. RequestTrap listens on a loopback port the kernel picks and
 * tells whether a connection arrived by polling the socket without ever accepting.
 * renderedDocument runs Chromium headless on a local file and returns the DOM it dumps on standard
 * output.
 */
#include "tests/support/headlessbrowser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vtl::test {

RequestTrap::RequestTrap()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Value-initialised, so sin_port is 0 and bind takes a free port chosen by the kernel, which
    // getsockname then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // If socket, bind, listen or getsockname fails, m_port stays 0 and url() names port 0.
    if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::listen(m_socket, 16) == 0 && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

RequestTrap::~RequestTrap()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

QString RequestTrap::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path);
}

bool RequestTrap::requested() const
{
    // A listening socket becomes readable when a connection waits in its backlog; poll waits up to
    // 200 ms for that.
    pollfd waiting{m_socket, POLLIN, 0};
    return ::poll(&waiting, 1, 200) > 0;
}

QString chromium()
{
    const QString path = QStringLiteral("/usr/bin/chromium");
    return QFile::exists(path) ? path : QString();
}

QString renderedDocument(const QString &file, const QString &scratch, QString &problem)
{
    QStringList arguments = {QStringLiteral("--headless"), QStringLiteral("--disable-gpu"), QStringLiteral("--disable-quic"),
                             QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                             QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                             QStringLiteral("--user-data-dir=") + QDir(scratch).filePath(QStringLiteral("chromium")),
                             QStringLiteral("--virtual-time-budget=3000"), QStringLiteral("--dump-dom"),
                             QUrl::fromLocalFile(file).toString()};
    if (::geteuid() == 0)
        arguments.prepend(QStringLiteral("--no-sandbox"));
    QProcess process;
    process.start(chromium(), arguments);
    // An empty chromium() path also ends here, because waitForFinished is false for a process that
    // never started; a run is cut off after 120 s.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        problem = QStringLiteral("chromium failed: ") + QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace vtl::test
