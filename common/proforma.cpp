/*
 * Maps a statement on the sales tables to the proforma tables by replacing the table prefix in its
 * text.
 */
#include "common/proforma.h"

namespace vtl {

QString proformaTables(QString statement)
{
    return statement.replace(QStringLiteral("vtl_sales_"), QStringLiteral("vtl_prof_"), Qt::CaseInsensitive);
}

} // namespace vtl
