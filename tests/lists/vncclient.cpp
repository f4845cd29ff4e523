/*
 * Implements a small RFB client over one TCP socket. connectTo performs the handshake and fixes
 * the pixel format and encoding; screen() then asks for the whole screen and assembles raw
 * rectangles into an image, and key() and type() send key events. All traffic goes through read()
 * and send(), which wait at most ten seconds, so callers get short data instead of a hang when the
 * server stops answering. connectTo must succeed before the other calls, since screen() relies on
 * the size it stores.
 */
#include "tests/lists/vncclient.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QTest>
#include <QtEndian>

namespace lists::test {

namespace {

constexpr int readTimeoutMs = 10000;

// Reads a big-endian 16-bit value at byte offset `at`; the caller must make sure the array is long
// enough.
quint16 be16(const QByteArray &bytes, int at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

} // namespace

bool VncClient::connectTo(quint16 port, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // abort() resets the socket after a failed attempt, so connectToHost can be retried while
        // the server is still starting.
        m_socket.abort();
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (m_socket.waitForConnected(500))
            break;
        QTest::qWait(100);
    }
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        return false;
    // The server greets with a 12-byte version; any 3.x greeting is accepted and answered as 3.3.
    if (!read(12).startsWith("RFB 003."))
        return false;
    send("RFB 003.003\n");
    if (qFromBigEndian<quint32>(read(4).constData()) != 1) // security: none
        return false;
    send(QByteArray(1, '\1')); // share the desktop
    const QByteArray init = read(24);
    if (init.size() < 24)
        return false;
    m_width = be16(init, 0);
    m_height = be16(init, 2);
    // The name's length is the last four bytes of the init message; the name is read and dropped
    // to keep the stream aligned.
    read(qFromBigEndian<quint32>(init.constData() + 20)); // the desktop's name
    // 32 bits per pixel, true colour, 8 bits each: red from bit 16, green 8, blue 0.
    QByteArray format(4, '\0');
    format += QByteArray::fromHex("20180001" "00ff00ff00ff" "100800" "000000");
    send(format);
    send(QByteArray::fromHex("02000001" "00000000")); // raw encoding only
    return true;
}

QImage VncClient::screen()
{
    QByteArray request = QByteArray::fromHex("0300" "00000000");
    QByteArray size(4, '\0');
    qToBigEndian<quint16>(quint16(m_width), size.data());
    qToBigEndian<quint16>(quint16(m_height), size.data() + 2);
    send(request + size);
    const QByteArray header = read(4);
    if (header.size() < 4 || header[0] != 0)
        return {};
    QImage image(m_width, m_height, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The rectangle count sits at offset 2 of the header; each rectangle brings a 12-byte header
    // followed by w*h*4 raw pixel bytes.
    for (int r = be16(header, 2); r > 0; --r) {
        const QByteArray rect = read(12);
        if (rect.size() < 12)
            return {};
        const int x = be16(rect, 0), y = be16(rect, 2), w = be16(rect, 4), h = be16(rect, 6);
        // qint64 keeps w*h*4 from overflowing int on large rectangles.
        const QByteArray pixels = read(qint64(w) * h * 4);
        if (pixels.size() < qint64(w) * h * 4)
            return {};
        for (int row = 0; row < h; ++row)
            memcpy(image.scanLine(y + row) + x * 4, pixels.constData() + qint64(row) * w * 4, size_t(w) * 4);
    }
    return image;
}

void VncClient::key(quint32 keysym)
{
    // Sends a press and then a release of the same keysym, pausing 30 ms after each.
    for (const char down : {'\1', '\0'}) {
        QByteArray event = QByteArray::fromHex("04") + QByteArray(1, down) + QByteArray(2, '\0');
        QByteArray sym(4, '\0');
        qToBigEndian<quint32>(keysym, sym.data());
        send(event + sym);
        QTest::qWait(30);
    }
}

void VncClient::type(const QString &text)
{
    for (const QChar c : text)
        key(c.unicode());
}

QByteArray VncClient::read(qint64 size)
{
    QByteArray bytes;
    const QDeadlineTimer deadline(readTimeoutMs);
    while (bytes.size() < size && !deadline.hasExpired()) {
        // Waits only when nothing is buffered and stops at the deadline, so the result may be
        // shorter than `size`.
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        bytes += m_socket.read(size - bytes.size());
    }
    return bytes;
}

void VncClient::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(readTimeoutMs);
}

} // namespace lists::test
