#pragma once
#include <QString>
#include <QUrl>

namespace vtl {

// The maker's sites, shared by every program. Each is a build setting
// (VTL_HELP_BASE, VTL_SUPPORT_HOST, VTL_MAKER_URL).

/// Scheme and host of the help site, e.g. "http://www.vantorel.example".
QString helpbase();
/// Host of the support service; messages go to "http://" + host + "/download/support.php".
QString supporthost();
/// The maker's web site shown in the about box.
QString makerurl();

/// The help page of a window: help base + "/help/" + language + "/" + page, e.g. "search.html".
QUrl helpUrl(const QString &language, const QString &page);
/// The support service's address.
QUrl supporturl();

} // namespace vtl
