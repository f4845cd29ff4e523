/*
 * Implements CuttingRelay with POSIX sockets and one background thread. The constructor binds a
 * listener to a free loopback port, opens a wake pipe and starts run. run polls the pipe, the
 * listener and both sockets of every link, and connects each accepted client to the server port.
 * relay forwards data and, while cutAt has armed a text under the mutex, ends that link at the
 * chosen moment. The destructor writes to the pipe to stop the thread and joins it before closing
 * the remaining links, so only one thread touches m_links at a time.
 */
#include "tests/support/cuttingrelay.h"

#include <QMutexLocker>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace vtl::test {

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 asks the system for a free port. The port and address are converted to network byte
    // order.
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

CuttingRelay::CuttingRelay(int serverPort) : m_serverPort(serverPort)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0 || ::pipe(m_wake) != 0)
        throw std::runtime_error("the relay cannot listen on 127.0.0.1");
    // getsockname gives back the port the system assigned.
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

CuttingRelay::~CuttingRelay()
{
    const char stop = 0;
    (void)::write(m_wake[1], &stop, 1);
    m_thread.join();
    for (Link &link : m_links)
        closeLink(link);
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void CuttingRelay::cutAt(const QByteArray &text, Moment moment)
{
    QMutexLocker lock(&m_mutex);
    // Both the text and the data seen in relay are lowercased, so the match ignores case.
    // Re-arming resets m_cut, so cut() reports only this cut.
    m_text = text.toLower();
    m_moment = moment;
    m_cut = false;
}

void CuttingRelay::closeLink(Link &link)
{
    // Each closed socket is set to -1, so closing the same link twice does nothing, and run later
    // drops links whose client is -1.
    for (int *socket : {&link.client, &link.server}) {
        if (*socket >= 0) {
            ::shutdown(*socket, SHUT_RDWR);
            ::close(*socket);
            *socket = -1;
        }
    }
}

bool CuttingRelay::relay(Link &link, bool fromClient)
{
    char buffer[65536];
    // recv returns 0 when the peer closes and a negative value on error; both end the link.
    const ssize_t size = ::recv(fromClient ? link.client : link.server, buffer, sizeof buffer, 0);
    if (size <= 0)
        return false;
    const QByteArray data(buffer, size);
    // After an AfterAnswer cut, the server's first data ends the link without being forwarded, so
    // the answer is lost.
    if (!fromClient && link.cutAtAnswer)
        return false;
    if (fromClient) {
        QMutexLocker lock(&m_mutex);
        // Putting the previous 256 bytes in front lets a text split across two reads still be
        // found, as long as its first part lies in those bytes.
        const QByteArray seen = (link.tail + data).toLower();
        link.tail = data.right(256);
        if (!m_text.isEmpty() && seen.contains(m_text)) {
            const Moment moment = m_moment;
            // Clearing the text disarms the relay, so each cutAt causes at most one cut.
            m_text.clear();
            m_cut = true;
            if (moment == Moment::BeforeSending)
                return false;
            ::send(link.server, data.constData(), size_t(data.size()), MSG_NOSIGNAL);
            if (moment == Moment::AfterSending)
                return false;
            link.cutAtAnswer = true;
            // The link stays open so the server's answer can be waited for and then dropped.
            return true;
        }
    }
    const int to = fromClient ? link.server : link.client;
    // A short send counts as failure and closes the link.
    return ::send(to, data.constData(), size_t(data.size()), MSG_NOSIGNAL) == data.size();
}

void CuttingRelay::run()
{
    while (true) {
        // watched[0] is the pipe, watched[1] the listener, and link i has its client at 2 + 2i and
        // its server at 3 + 2i.
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Link &link : m_links) {
            watched.push_back({link.client, POLLIN, 0});
            watched.push_back({link.server, POLLIN, 0});
        }
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0)
            continue;
        if (watched[0].revents)
            return;
        for (size_t i = 0; i < m_links.size(); ++i) {
            for (const bool fromClient : {true, false}) {
                const short events = watched[2 + 2 * i + (fromClient ? 0 : 1)].revents;
                // The client >= 0 check skips the server side of a link already closed earlier in
                // this pass.
                if (events && m_links[i].client >= 0 && !relay(m_links[i], fromClient))
                    closeLink(m_links[i]);
            }
        }
        // Closed links are removed only after the loop, so the indexes into watched stay valid
        // during it.
        std::erase_if(m_links, [](const Link &link) { return link.client < 0; });
        if (watched[1].revents & POLLIN) {
            Link link;
            link.client = ::accept(m_listener, nullptr, nullptr);
            link.server = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in server = loopback(m_serverPort);
            // If accept or connect fails, both sockets are closed; closeLink skips any that is -1.
            if (link.client >= 0
                && ::connect(link.server, reinterpret_cast<const sockaddr *>(&server), sizeof server) == 0)
                m_links.push_back(link);
            else
                closeLink(link);
        }
    }
}

} // namespace vtl::test
