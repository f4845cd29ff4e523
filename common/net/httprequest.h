#pragma once
#include <QByteArray>
#include <QUrl>

namespace vtl::net {

/// What a server answered: the HTTP status and the whole body.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};

/// Sends one GET and waits for the whole answer without taking user input meanwhile (the
/// window still repaints). Redirects are not followed: a redirect is the answer. Throws
/// std::runtime_error with a message for the user when no whole answer comes: refused,
/// name not resolved, connection lost before the body was complete, or nothing received
/// for `timeoutMs` milliseconds.
HttpAnswer get(const QUrl &url, int timeoutMs);

/// The same for a POST of `body` as `contentType`.
HttpAnswer post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, int timeoutMs);

} // namespace vtl::net
