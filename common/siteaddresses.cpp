/*
 * Provides the maker's help, support and web addresses from build-time macros, and joins them into
 * the help page and support service URLs.
 */
#include "common/siteaddresses.h"

namespace vtl {

QString helpbase()
{
    return QStringLiteral(VTL_HELP_BASE);
}

QString supporthost()
{
    return QStringLiteral(VTL_SUPPORT_HOST);
}

QString makerurl()
{
    return QStringLiteral(VTL_MAKER_URL);
}

QUrl helpUrl(const QString &language, const QString &page)
{
    // The parts are joined as they stand, with no slashes added or removed.
    return QUrl(helpbase() + "/help/" + language + "/" + page);
}

QUrl supporturl()
{
    return QUrl("http://" + supporthost() + "/download/support.php");
}

} // namespace vtl
