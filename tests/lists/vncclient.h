#pragma once
#include <QImage>
#include <QString>
#include <QTcpSocket>

namespace lists::test {

/// A minimal client of the remote frame buffer protocol (RFB 3.3, no security), enough to
/// play a user at a program that runs as a process of its own on Qt's "vnc" platform:
/// keys go in, the screen comes out.
class VncClient
{
public:
    /// Connects to the program's server on 127.0.0.1, trying until `timeoutMs` ends.
    bool connectTo(quint16 port, int timeoutMs);
    /// The whole screen as the server shows it now; a null image when it did not come.
    QImage screen();
    /// Presses and releases one key, given as its X keysym (letters: their code).
    void key(quint32 keysym);
    /// Types the Latin-1 text key by key.
    void type(const QString &text);

    static constexpr quint32 Tab = 0xff09;
    static constexpr quint32 Right = 0xff53;
    static constexpr quint32 Down = 0xff54;
    static constexpr quint32 Space = 0x20;

private:
    QByteArray read(qint64 size);
    void send(const QByteArray &bytes);

    QTcpSocket m_socket;
    int m_width = 0;
    int m_height = 0;
};

} // namespace lists::test
