#pragma once
#include <QString>
#include <QUrl>

namespace vtl {

/// The help page of a window: the help base (a build setting, VTL_HELP_BASE: scheme
/// and host), "/help/", the language, "/" and the page, e.g. "search.html".
QUrl helpurl(const QString &language, const QString &page);

} // namespace vtl
