#pragma once

namespace vantorel {

/// Whether the main window shows the monthly sales chart: config.ini [OPTIONS]
/// `monthly`, shown unless it is "0" (an absent key shows it). The options dialog's
/// box shows the same.
bool monthlyChart();
/// Stores the chart switch as [OPTIONS] `monthly`, "1" or "0".
void storeMonthlyChart(bool shown);

} // namespace vantorel
