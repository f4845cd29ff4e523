/*
 * Joins the build's help base, the language and the page into a help page address.
 */
#include "common/dialogs/helppage.h"

#ifndef VTL_HELP_BASE
#define VTL_HELP_BASE "http://www.vantorel.example"
#endif

namespace vtl {

QUrl helpurl(const QString &language, const QString &page)
{
    return QUrl(QStringLiteral(VTL_HELP_BASE "/help/") + language + u'/' + page);
}

} // namespace vtl
