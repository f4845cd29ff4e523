#pragma once
#include "printing/engine/datasets.h"
#include "printing/engine/preparedreport.h"
#include "printing/engine/reporttemplate.h"

namespace vtl::report {

/// Lays a template's bands out onto pages over its datasets:
/// - the first page starts with the title, then the page header; every later page with
///   the page header; the page footer closes every page at its bottom margin;
/// - with a master band: its header, then per row of its dataset the master band and the
///   detail group, then its footer; without one the detail group once;
/// - the detail group: detail header, the detail band per row of its dataset, detail footer;
/// - the summary after the data;
/// - a band that does not fit in the room left moves to the next page (a band taller than
///   a whole page is placed on a page of its own); a wrapping text grows its band, and
///   the objects that reach the band's bottom grow with it.
/// Expressions are evaluated as the bands are placed; [TOTALPAGES] is filled in once all
/// pages are known. Failures never stop the preparation: they print as a marker and are
/// listed in PreparedReport::warnings.
PreparedReport prepareReport(const ReportTemplate &reportTemplate, const DataSets &dataSets);

} // namespace vtl::report
