#include "common/net/httprequest.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace vtl::net {

namespace {

constexpr qint64 readBufferBytes = 64 * 1024;

// Errors below 200 are those of the connection (refused, closed early, host not found,
// proxy); from 200 on the server answered, and its status says how.
bool connectionFailed(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

HttpAnswer send(const QUrl &url, const Limits &limits,
                const std::function<QNetworkReply *(QNetworkAccessManager &, const QNetworkRequest &)> &start)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = start(manager, request);

    // The silence time-out counts from the last sign of life, so a large file on a slow
    // line still arrives while a server that stops answering is given up; the deadline
    // bounds the whole answer, so a server that trickles bytes cannot hold the caller for
    // as long as it likes.
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(limits.silenceMs);
    QTimer deadline;
    deadline.setSingleShot(true);
    QString givenUp;
    bool tooLong = false;
    const auto giveUp = [&](const QString &why) {
        givenUp = why;
        reply->abort();
    };
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
        giveUp(QStringLiteral("%1 did not answer within %2 seconds.").arg(url.host()).arg(limits.silenceMs / 1000.0));
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        giveUp(QStringLiteral("%1 did not send the whole answer within %2 seconds.")
                   .arg(url.host())
                   .arg(limits.deadlineMs / 1000.0));
    });
    // The length a server announces is its own choice, so the bytes that came are counted
    // too; both stop the answer at once, before more of it is held.
    const auto tooLarge = [&](qint64 bytes) {
        if (limits.maxBytes > 0 && bytes > limits.maxBytes && givenUp.isEmpty()) {
            tooLong = true;
            giveUp(QStringLiteral("%1 sent more than the %2 bytes expected.").arg(url.host()).arg(limits.maxBytes));
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        tooLarge(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    // The answer is taken as it comes, so that the reply's own buffer can stay small: a
    // site that floods the line fills at most that buffer before the count above stops it.
    QByteArray body;
    reply->setReadBufferSize(readBufferBytes);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        tooLarge(body.size());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &silence, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::uploadProgress, &silence, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    silence.start();
    if (limits.deadlineMs > 0)
        deadline.start(limits.deadlineMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    silence.stop();
    deadline.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool whole = reply->isFinished() && status.isValid() && !connectionFailed(reply->error());
    HttpAnswer answer;
    if (whole)
        answer = {status.toInt(), body + reply->readAll()};
    const QString error = reply->isFinished() ? reply->errorString() : QStringLiteral("The request was interrupted.");
    delete reply;
    if (tooLong)
        throw TooLarge(givenUp.toStdString());
    if (!givenUp.isEmpty())
        throw std::runtime_error(givenUp.toStdString());
    if (!whole)
        throw std::runtime_error(error.toStdString());
    return answer;
}

} // namespace

HttpAnswer get(const QUrl &url, const Limits &limits)
{
    return send(url, limits, [](QNetworkAccessManager &manager, const QNetworkRequest &request) {
        return manager.get(request);
    });
}

HttpAnswer post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, const Limits &limits)
{
    return send(url, limits, [&](QNetworkAccessManager &manager, QNetworkRequest request) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        return manager.post(request, body);
    });
}

} // namespace vtl::net
