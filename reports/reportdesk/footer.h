#pragma once
#include <QString>

namespace reportdesk {

/// The footer line of every report page: the supplier's web address and e-mail address
/// joined by " , " (build settings VTL_MAKER_URL and VTL_SUPPLIER_EMAIL).
QString footerText();

} // namespace reportdesk
