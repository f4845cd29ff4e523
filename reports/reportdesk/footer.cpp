/*
 * Builds the page footer from two build-time macros.
 */
#include "reports/reportdesk/footer.h"

namespace reportdesk {

QString footerText()
{
    return QStringLiteral(VTL_MAKER_URL) + QStringLiteral(" , ") + QStringLiteral(VTL_SUPPLIER_EMAIL);
}

} // namespace reportdesk
