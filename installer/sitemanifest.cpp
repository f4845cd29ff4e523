/*
 * Keeps the release number this folder last accepted and fetches the site's signed manifest. A
 * manifest that is missing, malformed or of an older release is refused. fetchManifest reads the
 * accepted number first, then fetches through fetchVerified and parses. Raising the stored number
 * is the separate step acceptRelease.
 */
#include "installer/sitemanifest.h"

#include "common/inifile.h"
#include "installer/download.h"
#include "installer/sitefiles.h"

#include <stdexcept>

namespace installer {

namespace {

const QString releaseSection = QStringLiteral("RELEASE");
const QString numberKey = QStringLiteral("number");

constexpr int notFound = 404;

} // namespace

quint64 acceptedRelease()
{
    // A folder without the entry reads "0", so the first manifest of any release is accepted.
    const QString text = vtl::IniFile(installedVersionsFile()).read(releaseSection, numberKey, QStringLiteral("0"));
    bool ok = false;
    const quint64 number = text.trimmed().toULongLong(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("\"%1\" is not a valid release number (%2 [%3] %4).")
                                     .arg(text, installedVersionsFile(), releaseSection, numberKey)
                                     .toStdString());
    return number;
}

void acceptRelease(quint64 number)
{
    vtl::IniFile(installedVersionsFile()).write(releaseSection, numberKey, QString::number(number));
}

SiteManifest fetchManifest(const UpdateSite &site)
{
    // Read before fetching, so a bad stored number throws before any request is made.
    const quint64 accepted = acceptedRelease();
    SiteManifest result;
    const Fetched fetched = fetchVerified(site, manifestFile());
    result.refused = fetched.outcome == Fetched::Outcome::Refused;
    if (fetched.outcome != Fetched::Outcome::Verified) {
        // A site that answers but has no manifest is refused: taking away the manifest
        // must not take away the checks it makes possible.
        if (fetched.status == notFound) {
            result.refused = true;
            result.reason = QStringLiteral("The site offers no manifest of its release (%1), and a site without one "
                                           "is not accepted.")
                                .arg(fetched.reason);
        } else {
            // Any other failure keeps refused as the fetch outcome set it, so the caller can tell
            // an unreachable site from a refused one.
            result.reason = fetched.reason;
        }
        return result;
    }
    try {
        Manifest manifest = Manifest::parse(fetched.bytes);
        // An equal release passes, so running again on the same release works; only a smaller
        // number is refused.
        if (manifest.release() < accepted) {
            result.refused = true;
            result.reason = QStringLiteral("%1: release %2 is older than release %3, which this folder has already "
                                           "accepted.")
                                .arg(manifestFile())
                                .arg(manifest.release())
                                .arg(accepted);
            return result;
        }
        result.manifest = std::move(manifest);
    } catch (const std::runtime_error &error) {
        result.refused = true;
        result.reason = QStringLiteral("%1: %2.").arg(manifestFile(), QString::fromUtf8(error.what()));
    }
    return result;
}

} // namespace installer
