/*
 * Reads and writes the monthly sales chart switch in config.ini, opening the file afresh on each
 * call.
 */
#include "main/monthlychart.h"

#include "common/inifile.h"

namespace vantorel {

bool monthlyChart()
{
    return vtl::IniFile(vtl::configFileName).read("OPTIONS", "monthly", "1") != QLatin1String("0");
}

void storeMonthlyChart(bool shown)
{
    vtl::IniFile(vtl::configFileName).write("OPTIONS", "monthly", shown ? "1" : "0");
}

} // namespace vantorel
