/*
 * Encodes ordered form fields as a URL-encoded body and posts it, keeping only the answer's body.
 */
#include "main/formpost.h"

#include "common/net/httprequest.h"

namespace vantorel {

QByteArray formBody(const FormFields &fields)
{
    QByteArrayList pairs;
    // Names are encoded too, and a space becomes %20, not +.
    for (const auto &[name, value] : fields)
        pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join('&');
}

QByteArray postForm(const QUrl &url, const FormFields &fields, const vtl::net::Limits &limits)
{
    return vtl::net::post(url, "application/x-www-form-urlencoded", formBody(fields), limits).body;
}

} // namespace vantorel
