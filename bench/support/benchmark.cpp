/*
 * Timing helpers for the benchmarks: a result line, the wall time of repeated work, and the
 * fastest or middle of several runs.
 */
#include "bench/support/benchmark.h"

#include "tests/support/testdatabase.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace vtl::bench {

void print(const char *name, double value, const char *unit) { std::printf("bench %s %.3f %s\n", name, value, unit); }

double elapsedMs(const std::function<void()> &work, int calls)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        work();
    return timer.nsecsElapsed() / 1e6;
}

double best(const std::vector<double> &runs) { return *std::min_element(runs.begin(), runs.end()); }

double median(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    // An even count takes the upper middle: sorted runs 1, 2, 3, 4 give index 2, so 3. Runs must
    // not be empty.
    return runs[runs.size() / 2];
}

void generateLargeData(const vtl::test::TestDatabase &database, const QStringList &arguments)
{
    database.generate(arguments);
}

} // namespace vtl::bench
