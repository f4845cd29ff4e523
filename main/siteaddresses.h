#pragma once
#include <QString>
#include <QUrl>

namespace vantorel {

// The maker's sites. Each is a build setting (VTL_HELP_BASE, VTL_SUPPORT_HOST,
// VTL_MAKER_URL) with the suite's own addresses as defaults.

/// Scheme and host of the help site, e.g. "http://www.vantorel.example".
QString helpbase();
/// Host of the support service; messages go to "http://" + host + "/download/support.php".
QString supporthost();
/// The maker's web site shown in the about box.
QString makerurl();

/// The help page of a window: help base + "/help/" + language + "/" + page.
QUrl helpurl(const QString &language, const QString &page);
/// The support service's address.
QUrl supporturl();

/// Opens a window's help page in the configured language in the default browser.
void openhelp(const QString &page);

} // namespace vantorel
