/*
 * Builds the help page address in the configured language and opens it over the active window.
 */
#include "main/siteaddresses.h"

#include "common/seams/desktop.h"
#include "common/siteaddresses.h"
#include "main/forms.h"

#include <QApplication>

namespace vantorel {

void openhelp(const QString &page)
{
    vtl::openUrl(vtl::helpUrl(lang, page), lang, QApplication::activeWindow());
}

} // namespace vantorel
