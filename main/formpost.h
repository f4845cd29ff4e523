#pragma once
#include "common/net/httprequest.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace vantorel {

/// Fields of an HTML form in the order they are sent.
using FormFields = QList<QPair<QString, QString>>;

/// The body of an application/x-www-form-urlencoded request: name=value pairs joined
/// by "&", each value percent-encoded as UTF-8.
QByteArray formBody(const FormFields &fields);

/// Posts `fields` to `url` and waits for the answer without taking user input meanwhile
/// (the window still repaints). Redirects are not followed. Returns the answer's body
/// whatever its HTTP status; throws std::runtime_error with the error's text when no
/// whole answer comes within the limits (refused, name not resolved, silent or too slow,
/// too long).
QByteArray postForm(const QUrl &url, const FormFields &fields, const vtl::net::Limits &limits);

} // namespace vantorel
