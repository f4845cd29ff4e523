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

// Errors below 200 are those of the connection (refused, closed early, host not found,
// proxy); from 200 on the server answered, and its status says how.
bool connectionFailed(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

HttpAnswer send(const QUrl &url, int timeoutMs,
                const std::function<QNetworkReply *(QNetworkAccessManager &, const QNetworkRequest &)> &start)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = start(manager, request);

    // The time-out counts from the last sign of life, so a large file on a slow line
    // still arrives while a server that stops answering is given up.
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(timeoutMs);
    bool timedOut = false;
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &silence, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::uploadProgress, &silence, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    silence.start();
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    silence.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool whole = reply->isFinished() && status.isValid() && !connectionFailed(reply->error());
    HttpAnswer answer;
    if (whole)
        answer = {status.toInt(), reply->readAll()};
    const QString error = reply->isFinished() ? reply->errorString() : QStringLiteral("The request was interrupted.");
    delete reply;
    if (timedOut)
        throw std::runtime_error(QStringLiteral("%1 did not answer within %2 seconds.")
                                     .arg(url.host())
                                     .arg(timeoutMs / 1000.0)
                                     .toStdString());
    if (!whole)
        throw std::runtime_error(error.toStdString());
    return answer;
}

} // namespace

HttpAnswer get(const QUrl &url, int timeoutMs)
{
    return send(url, timeoutMs, [](QNetworkAccessManager &manager, const QNetworkRequest &request) {
        return manager.get(request);
    });
}

HttpAnswer post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, int timeoutMs)
{
    return send(url, timeoutMs, [&](QNetworkAccessManager &manager, QNetworkRequest request) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        return manager.post(request, body);
    });
}

} // namespace vtl::net
