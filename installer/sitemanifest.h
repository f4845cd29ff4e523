#pragma once
#include "installer/manifest.h"
#include "installer/updatesite.h"

#include <QString>

#include <optional>

namespace installer {

/// The release number this folder last accepted: uupdate.ini [RELEASE] `number` in the
/// current folder, 0 before the first. Throws std::runtime_error when it is no number.
quint64 acceptedRelease();
/// Records `number` as the release last accepted.
void acceptRelease(quint64 number);

/// What came of fetching the site's manifest.
struct SiteManifest
{
    std::optional<Manifest> manifest; ///< signed by the maker and of a release not older than the accepted one
    bool refused = false;             ///< the site answered, but not with such a manifest
    QString reason;                   ///< why not, for the user
};

/// Fetches and verifies the manifest of the site's release. A site without one, a
/// manifest that is unsigned, wrongly signed or no manifest, and one of a release older
/// than acceptedRelease() are refused; no whole answer leaves it unavailable. Throws
/// std::runtime_error when the accepted release cannot be read.
SiteManifest fetchManifest(const UpdateSite &site);

} // namespace installer
