#include "installer/download.h"

#include "common/net/httprequest.h"
#include "installer/localfiles.h"
#include "installer/signature.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace installer {

namespace {

bool successful(int status)
{
    return status >= 100 && status <= 299;
}

// The body of a site file; without one, why not and the status when the site answered.
struct Body
{
    std::optional<QByteArray> bytes;
    int status = 0;
    QString reason;
    bool tooLarge = false; ///< longer than the file can be: not the file asked for
};

// `size` is what the manifest names, or the small limit of a file it does not: the answer
// is stopped as soon as it brings more, so a site cannot fill the memory of an installer.
Body body(const UpdateSite &site, const QString &fileName, qint64 size)
{
    const QUrl url = site.fileUrl(fileName);
    Body result;
    try {
        const vtl::net::HttpAnswer answer = vtl::net::get(
            url, {.silenceMs = site.timeoutMs, .deadlineMs = site.deadlineMs(size), .maxBytes = std::max<qint64>(size, 1)});
        result.status = answer.status;
        if (successful(answer.status))
            result.bytes = answer.body;
        else
            result.reason = QStringLiteral("%1: the site answered with status %2.").arg(url.toDisplayString()).arg(answer.status);
    } catch (const std::exception &error) {
        result.tooLarge = dynamic_cast<const vtl::net::TooLarge *>(&error) != nullptr;
        result.reason = QStringLiteral("%1: %2").arg(url.toDisplayString(), QString::fromUtf8(error.what()));
    }
    return result;
}

Fetched fetchSigned(const UpdateSite &site, const QString &fileName, qint64 size)
{
    Fetched fetched;
    const Body file = body(site, fileName, size);
    fetched.status = file.status;
    if (!file.bytes) {
        if (file.tooLarge)
            fetched.outcome = Fetched::Outcome::Refused;
        fetched.reason = file.reason;
        return fetched;
    }
    const Body signature = body(site, signatureName(fileName), site.smallFileBytes);
    if (!signature.bytes) {
        // A site that answers without a signature (or with far more than one) serves an
        // unsigned file.
        if (signature.status != 0 || signature.tooLarge)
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

} // namespace

QString signatureName(const QString &fileName)
{
    return fileName + QStringLiteral(".sig");
}

Fetched fetchVerified(const UpdateSite &site, const QString &fileName)
{
    return fetchSigned(site, fileName, site.smallFileBytes);
}

Fetched fetchReleased(const UpdateSite &site, const Manifest &manifest, const QString &fileName)
{
    const ReleasedFile *released = manifest.find(fileName);
    if (!released) {
        Fetched fetched;
        fetched.reason = QStringLiteral("%1 is no file of this release.").arg(fileName);
        return fetched;
    }
    Fetched fetched = fetchSigned(site, fileName, released->size);
    if (fetched.outcome != Fetched::Outcome::Verified)
        return fetched;
    // A signature says only that the maker made these bytes, not for which name and
    // release: the manifest does.
    if (const std::optional<QString> why = mismatch(*released, fetched.bytes)) {
        fetched.outcome = Fetched::Outcome::Refused;
        fetched.bytes.clear();
        fetched.reason = *why;
    }
    return fetched;
}

Fetched downloadfile(const UpdateSite &site, const Manifest &manifest, const QString &fileName,
                     const QString &target, QFileDevice::Permissions permissions)
{
    Fetched fetched = fetchReleased(site, manifest, fileName);
    if (fetched.outcome == Fetched::Outcome::Verified)
        writeWhole(target, fetched.bytes, permissions);
    return fetched;
}

} // namespace installer
