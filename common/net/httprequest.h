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

/// How long a request may take.
struct Limits
{
    /// Given up after this long without a sign of life (no byte sent or received).
    int silenceMs = 30000;
    /// Given up when the whole answer has not come this long after the request was sent,
    /// however steadily bytes arrive; 0: no such deadline.
    int deadlineMs = 0;
};

/// Sends one GET and waits for the whole answer without taking user input meanwhile (the
/// window still repaints). Redirects are not followed: a redirect is the answer. Throws
/// std::runtime_error with a message for the user when no whole answer comes: refused,
/// name not resolved, connection lost before the body was complete, or one of the
/// limits passed.
HttpAnswer get(const QUrl &url, const Limits &limits);

/// The same for a POST of `body` as `contentType`, given up after `timeoutMs` of silence.
HttpAnswer post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, int timeoutMs);

} // namespace vtl::net
