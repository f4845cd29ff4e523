#pragma once
#include <QString>

namespace vtl {

/// The statement on the proforma tables, the column-for-column twins of the sales
/// tables: every "vtl_sales_", in any case, becomes "vtl_prof_".
QString proformaTables(QString statement);

} // namespace vtl
