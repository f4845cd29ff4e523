/*
 * Tests the support window's exchange with a support service over HTTP: the form body built by
 * formBody, the single send when the window opens, what the window shows whatever the status, and
 * the messages for refused, silent, slow, oversized and unconfigured posts. LocalHttpServer plays
 * the service on the test's own event loop. It gathers each connection's bytes until the head and
 * the body of the announced Content-Length are complete, records them, then replies at once, a
 * byte at a time on a timer, or never. SupportTest starts the program, logs in, points SupportForm
 * at that server and opens the window from the main menu. Each test's steps run inside the dialog
 * callback while the window is open.
 */
#include "main/formpost.h"
#include "main/forms.h"
#include "main/tmainform.h"
#include "main/tsupportform.h"
#include "tests/main/programfixture.h"
#include "tests/support/gui.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace vantorel::test {
namespace {

/// A small HTTP server on 127.0.0.1 that runs on the test's own event loop: it notes
/// each request and answers with a prepared reply, or not at all.
class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        // Listening without a port lets the system pick a free one, which url() reads back through
        // serverPort.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // One newConnection signal can stand for several connections, so the loop drains them
            // all.
            while (QTcpSocket *socket = server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
    }

    QUrl url(const QString &path = "/download/support.php") const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
    }

    /// The raw reply sent to every complete request; empty: never answer.
    QByteArray reply;
    /// When above 0, the reply goes a byte at a time, one every this many milliseconds.
    int trickleMs = 0;
    /// The body of every request, in order.
    QList<QByteArray> bodies;
    // The head of every request, its request line and headers without the closing blank line, in
    // order.
    QList<QByteArray> heads;

private:
    void read(QTcpSocket *socket)
    {
        // pending holds each socket's bytes across readyRead calls until a whole request has
        // arrived.
        QByteArray &request = pending[socket];
        request += socket->readAll();
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = request.left(end);
        qsizetype length = 0;
        // The header name is matched case-insensitively, and mid(15) skips "content-length:". With
        // no such header the body length stays 0.
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // For example, a head ending at offset 100 with Content-Length 20 needs at least 124
        // bytes: the head, the four bytes of the blank line, and the body.
        if (request.size() < end + 4 + length)
            return;
        heads.append(head);
        bodies.append(request.mid(end + 4, length));
        // Dropping the entry makes a later request on the same socket start from empty.
        pending.remove(socket);
        // With no reply the request is still recorded, and the connection stays open without an
        // answer.
        if (reply.isEmpty())
            return;
        if (trickleMs <= 0) {
            socket->write(reply);
            socket->disconnectFromHost();
            return;
        }
        // The timer is a child of the socket, so it is deleted along with it.
        auto *timer = new QTimer(socket);
        // rest is a copy of the reply, so changing reply later does not alter a trickle already
        // under way. Each tick sends and removes the first byte.
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, rest = reply]() mutable {
            socket->write(rest.left(1));
            rest.remove(0, 1);
            if (rest.isEmpty()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(trickleMs);
    }

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> pending;
};

/// An HTTP reply with `body` that closes the connection.
QByteArray answer(const QByteArray &status, const QByteArray &body, const QByteArray &headers = {})
{
    // Content-Length is the body's size. Extra headers go before "Connection: close" and must each
    // end in "\r\n".
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n" + headers + "Connection: close\r\n\r\n" + body;
}

/// The four fields of a form body, decoded, in the order they came.
QList<QPair<QString, QString>> decoded(const QByteArray &body)
{
    QList<QPair<QString, QString>> fields;
    // Percent-decoding happens after the split on '&' and '=', so encoded '&' and '=' stay inside
    // values. A '+' is not read as a space.
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        fields.append({QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(equals))),
                       QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1)))});
    }
    return fields;
}

TEST(FormPost, BodyIsUrlEncodedInOrder)
{
    // '&', '=' and the space are percent-encoded, the Cyrillic letter becomes its two UTF-8 bytes
    // D0 BB, the newline becomes %0A, '+' becomes %2B and '%' becomes %25. The empty ser field
    // still appears as "ser=".
    EXPECT_EQ(formBody({{"typ", "1"}, {"ser", ""}, {"sub", "a&b=c d"}, {"msg", "л\n+%"}}),
              "typ=1&ser=&sub=a%26b%3Dc%20d&msg=%D0%BB%0A%2B%25");
}

class SupportTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeConfig();
        start();
        login("Administrator", "");
        // The address is set before the window opens, so even the send made at opening reaches the
        // local server.
        SupportForm->supportaddress = http.url();
        http.reply = answer("200 OK", "Thanks");
    }

    /// Opens the window from the Settings menu (which sends once) and plays the user.
    void open(const std::function<void()> &play)
    {
        dialogs.answer([&](QDialog &) { play(); });
        MainForm->SupportMenu->trigger();
    }

    LocalHttpServer http;
};

TEST_F(SupportTest, ShowingSendsOnceAndSendPostsTheFourFieldsInOrder)
{
    open([&] {
        // Opening alone has already posted once, with type 0 and empty fields, and the memo shows
        // that reply's body.
        ASSERT_EQ(http.bodies.size(), 1);
        EXPECT_EQ(http.bodies[0], "typ=0&ser=&sub=&msg=");
        EXPECT_TRUE(http.heads[0].startsWith("POST /download/support.php "));
        EXPECT_TRUE(http.heads[0].toLower().contains("content-type: application/x-www-form-urlencoded"));
        EXPECT_EQ(SupportForm->ChatMemo->toPlainText(), "Thanks");

        SupportForm->typ_cmb->setCurrentIndex(1);
        vtl::test::typeInto(SupportForm->Subject_edt, "Printer & ink = 100%");
        SupportForm->MsgMemo->setPlainText("Line one\nРед две");
        // The new reply differs from "Thanks", so the check below proves the memo is replaced by
        // the second answer.
        http.reply = answer("200 OK", "Отговор №1");
        vtl::test::click(SupportForm->SendBtn);
        ASSERT_EQ(http.bodies.size(), 2);
        EXPECT_EQ(decoded(http.bodies[1]), (QList<QPair<QString, QString>>{{"typ", "1"},
                                                                          {"ser", ""},
                                                                          {"sub", "Printer & ink = 100%"},
                                                                          {"msg", "Line one\nРед две"}}));
        EXPECT_EQ(SupportForm->ChatMemo->toPlainText(), "Отговор №1");
        EXPECT_EQ(SupportForm->Subject_edt->text(), "Printer & ink = 100%") << "not cleared after sending";
    });
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(SupportTest, AnswerBodyIsShownWhateverTheStatusAndRedirectsAreNotFollowed)
{
    // target never receives a request. That shows the Location of the 302 reply was not followed,
    // while its body is still shown.
    LocalHttpServer target;
    const QByteArray body = "Moved elsewhere";
    http.reply = answer("302 Found", body, "Location: " + target.url("/other").toEncoded() + "\r\n");
    open([&] {
        EXPECT_EQ(SupportForm->ChatMemo->toPlainText(), body);
        http.reply = answer("500 Internal Server Error", "Broken :(");
        vtl::test::typeInto(SupportForm->Subject_edt, "Broken?");
        // SendBtnClick is called directly here rather than through a mouse click.
        SupportForm->SendBtnClick();
        EXPECT_EQ(SupportForm->ChatMemo->toPlainText(), "Broken :(");
    });
    EXPECT_TRUE(target.bodies.isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(SupportTest, FailedPostShowsTheErrorAndKeepsTheLastAnswer)
{
    open([&] {
        ASSERT_EQ(SupportForm->ChatMemo->toPlainText(), "Thanks");
        vtl::test::typeInto(SupportForm->Subject_edt, "Printer");

        // Nothing listens on the port of a server that is gone.
        QUrl refused;
        {
            // The server is destroyed at the end of the block, which frees its port, so the
            // address refuses connections.
            LocalHttpServer gone;
            refused = gone.url();
        }
        SupportForm->supportaddress = refused;
        SupportForm->SendBtnClick();
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].kind, vtl::Message::Kind::Error);
        EXPECT_TRUE(messages.messages[0].text.contains("refused")) << messages.messages[0].text.toStdString();

        // A server that takes the request and never answers.
        SupportForm->supportaddress = http.url();
        http.reply.clear();
        // The server keeps the request and stays silent, so the 300 ms limit is reached and is
        // reported as "0.3 seconds".
        SupportForm->limits.silenceMs = 300;
        SupportForm->SendBtnClick();
        ASSERT_EQ(messages.messages.size(), 2);
        EXPECT_EQ(messages.messages[1].text, "127.0.0.1 did not answer within 0.3 seconds.");
        // Failed posts leave the last good answer in the memo.
        EXPECT_EQ(SupportForm->ChatMemo->toPlainText(), "Thanks");

        // A server that trickles its answer, a sign of life well within the silence
        // allowed, is given up at the post's overall deadline.
        http.reply = answer("200 OK", QByteArray(200, 'x'));
        http.trickleMs = 20;
        SupportForm->limits.silenceMs = 5000;
        SupportForm->limits.deadlineMs = 500;
        SupportForm->SendBtnClick();
        ASSERT_EQ(messages.messages.size(), 3);
        EXPECT_EQ(messages.messages[2].text, "127.0.0.1 did not send the whole answer within 0.5 seconds.");

        // An answer longer than any the window shows is stopped, whether its length is
        // announced or not.
        http.trickleMs = 0;
        SupportForm->limits.maxBytes = 1000;
        // The first reply announces 5000 bytes in Content-Length. The second has no length and
        // ends with the connection. Both exceed the 1000-byte limit.
        for (const QByteArray &tooLong : {answer("200 OK", QByteArray(5000, 'x')),
                                          QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") + QByteArray(5000, 'x')}) {
            http.reply = tooLong;
            SupportForm->SendBtnClick();
            EXPECT_EQ(messages.messages.last().text, "127.0.0.1 sent more than the 1000 bytes expected.");
        }
        // One refused post, one silent one, one past the deadline and two too long make five
        // messages.
        EXPECT_EQ(messages.messages.size(), 5);
        EXPECT_EQ(SupportForm->ChatMemo->toPlainText(), "Thanks");
    });
}

const char *const notConfigured = "Support messages are not configured in this installation.";

// The default build names no support host.
TEST_F(SupportTest, WithoutASupportHostTheWindowSaysSoAndSendsNothing)
{
    // A URL with an empty host stands for an installation that names no support host.
    SupportForm->supportaddress = QUrl("http:///download/support.php");
    open([&] {
        EXPECT_EQ(SupportForm->ChatMemo->toPlainText(), notConfigured);
        EXPECT_TRUE(messages.messages.isEmpty()) << "opening is no error";
        vtl::test::typeInto(SupportForm->Subject_edt, "Printer");
        vtl::test::click(SupportForm->SendBtn);
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].text, notConfigured);
        EXPECT_EQ(messages.messages[0].kind, vtl::Message::Kind::Information);
    });
    // Nothing reaches the server, not even the send made at opening.
    EXPECT_TRUE(http.bodies.isEmpty());
}

TEST_F(SupportTest, SendWithoutSubjectAndMessageSendsNothingAndSaysWhy)
{
    open([&] {
        ASSERT_EQ(http.bodies.size(), 1) << "the opening asks for the service's answer";
        vtl::test::click(SupportForm->SendBtn);
        // A subject and message of only blanks and newlines count as empty, just like the first
        // click with both fields empty.
        vtl::test::typeInto(SupportForm->Subject_edt, "   ");
        SupportForm->MsgMemo->setPlainText("\n ");
        vtl::test::click(SupportForm->SendBtn);
        EXPECT_EQ(http.bodies.size(), 1);
        ASSERT_EQ(messages.messages.size(), 2);
        for (const vtl::Message &message : messages.messages)
            EXPECT_EQ(message.text, "Type a subject or a message to send.");

        SupportForm->MsgMemo->setPlainText("The printer prints nothing.");
        vtl::test::click(SupportForm->SendBtn);
        ASSERT_EQ(http.bodies.size(), 2);
        // Spaces are sent as %20, and msg is the last field of the body.
        EXPECT_TRUE(http.bodies[1].endsWith("&msg=The%20printer%20prints%20nothing.")) << http.bodies[1].toStdString();
    });
    // The successful send adds no message.
    EXPECT_EQ(messages.messages.size(), 2);
}

} // namespace
} // namespace vantorel::test
