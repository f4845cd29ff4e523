#include "installer/download.h"

#include "common/net/httprequest.h"
#include "installer/localfiles.h"
#include "installer/signature.h"

#include <optional>
#include <stdexcept>

namespace installer {

namespace {

bool successful(int status)
{
    return status >= 100 && status <= 299;
}

// The body of a site file; without one, why not and whether the site answered at all.
struct Body
{
    std::optional<QByteArray> bytes;
    bool answered = false;
    QString reason;
};

Body body(const UpdateSite &site, const QString &fileName)
{
    const QUrl url = site.fileUrl(fileName);
    Body result;
    try {
        const vtl::net::HttpAnswer answer = vtl::net::get(url, site.timeoutMs);
        result.answered = true;
        if (successful(answer.status))
            result.bytes = answer.body;
        else
            result.reason = QStringLiteral("%1: the site answered with status %2.").arg(url.toDisplayString()).arg(answer.status);
    } catch (const std::exception &error) {
        result.reason = QStringLiteral("%1: %2").arg(url.toDisplayString(), QString::fromUtf8(error.what()));
    }
    return result;
}

} // namespace

QString signatureName(const QString &fileName)
{
    return fileName + QStringLiteral(".sig");
}

Fetched fetchVerified(const UpdateSite &site, const QString &fileName)
{
    Fetched fetched;
    const Body file = body(site, fileName);
    if (!file.bytes) {
        fetched.reason = file.reason;
        return fetched;
    }
    const Body signature = body(site, signatureName(fileName));
    if (!signature.bytes) {
        // A site that answers without a signature serves an unsigned file.
        if (signature.answered)
            fetched.outcome = Fetched::Outcome::Refused;
        fetched.reason = QStringLiteral("%1 is not signed: %2").arg(fileName, signature.reason);
        return fetched;
    }
    if (!signatureValid(site.publicKey, *file.bytes, *signature.bytes)) {
        fetched.outcome = Fetched::Outcome::Refused;
        fetched.reason = QStringLiteral("%1: the signature does not match the file.").arg(fileName);
        return fetched;
    }
    fetched.outcome = Fetched::Outcome::Verified;
    fetched.bytes = *file.bytes;
    return fetched;
}

Fetched downloadfile(const UpdateSite &site, const QString &fileName, const QString &target,
                     QFileDevice::Permissions permissions)
{
    Fetched fetched = fetchVerified(site, fileName);
    if (fetched.outcome == Fetched::Outcome::Verified)
        writeWhole(target, fetched.bytes, permissions);
    return fetched;
}

} // namespace installer
