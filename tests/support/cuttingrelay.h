#pragma once
#include <QByteArray>
#include <QMutex>

#include <atomic>
#include <thread>
#include <vector>

namespace vtl::test {

/// A TCP relay on 127.0.0.1 between a client and a server that cuts the link at a chosen
/// moment: when the client sends a statement holding a chosen text, before the server gets
/// it, right after, or once the server answers it. A cut closes both sides of that one
/// connection and disarms the relay; every connection made afterwards goes through.
class CuttingRelay
{
public:
    enum class Moment {
        /// The statement never reaches the server.
        BeforeSending,
        /// The server gets the statement; the link is gone at once, while it runs.
        AfterSending,
        /// The server runs the statement and answers; the answer is lost.
        AfterAnswer,
    };

    /// Listens on a free port of 127.0.0.1 and relays to `serverPort` there.
    explicit CuttingRelay(int serverPort);
    ~CuttingRelay();
    CuttingRelay(const CuttingRelay &) = delete;
    CuttingRelay &operator=(const CuttingRelay &) = delete;

    int port() const { return m_port; }
    /// Cuts the link at `moment` of the next statement that contains `text` (case ignored).
    void cutAt(const QByteArray &text, Moment moment);
    /// Whether the armed cut has happened.
    bool cut() const { return m_cut; }

private:
    struct Link
    {
        int client = -1;
        int server = -1;
        /// The end of what the client sent last, so a text split between two reads is seen.
        QByteArray tail;
        bool cutAtAnswer = false;
    };

    void run();
    void closeLink(Link &link);
    /// Relays what `from` has for `to`; false when the link ends.
    bool relay(Link &link, bool fromClient);

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    int m_serverPort = 0;
    QMutex m_mutex;
    QByteArray m_text;
    Moment m_moment = Moment::BeforeSending;
    std::atomic<bool> m_cut{false};
    std::vector<Link> m_links;
    std::thread m_thread;
};

} // namespace vtl::test
