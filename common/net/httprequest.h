#pragma once
#include <QByteArray>
#include <QUrl>

#include <stdexcept>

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
    /// Given up as soon as the body announces or brings more than this many bytes, so
    /// that a server cannot fill the memory; 0: no such limit.
    qint64 maxBytes = 0;
};

/// The answer brought more than Limits::maxBytes: the server sends what was not asked for.
class TooLarge : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Sends one GET and waits for the whole answer without taking user input meanwhile (the
/// window still repaints). Redirects are not followed: a redirect is the answer. Throws
/// std::runtime_error with a message for the user when no whole answer comes: refused,
/// name not resolved, connection lost before the body was complete, or one of the
/// limits passed (TooLarge for the length).
HttpAnswer get(const QUrl &url, const Limits &limits);

/// The same for a POST of `body` as `contentType`.
HttpAnswer post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, const Limits &limits);

} // namespace vtl::net
