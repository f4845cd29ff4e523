#include "main/siteaddresses.h"

#include "common/seams/desktop.h"
#include "main/forms.h"

#ifndef VTL_HELP_BASE
#define VTL_HELP_BASE "http://www.vantorel.example"
#endif
#ifndef VTL_SUPPORT_HOST
#define VTL_SUPPORT_HOST "www.vantorel.example"
#endif
#ifndef VTL_MAKER_URL
#define VTL_MAKER_URL "http://www.vantorel.example"
#endif

namespace vantorel {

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

QUrl helpurl(const QString &language, const QString &page)
{
    return QUrl(helpbase() + "/help/" + language + "/" + page);
}

QUrl supporturl()
{
    return QUrl("http://" + supporthost() + "/download/support.php");
}

void openhelp(const QString &page)
{
    vtl::openUrl(helpurl(lang, page));
}

} // namespace vantorel
