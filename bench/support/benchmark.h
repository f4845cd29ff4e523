#pragma once

#include <QStringList>

#include <functional>
#include <vector>

namespace vtl::test {
class TestDatabase;
}

namespace vtl::bench {

/// One result line as scripts/bench reports it: "bench <name> <value> <unit>".
void print(const char *name, double value, const char *unit);

/// Milliseconds that `calls` runs of the work take together.
double elapsedMs(const std::function<void()> &work, int calls = 1);

/// The fastest of several runs: load elsewhere on the machine only ever adds time.
double best(const std::vector<double> &runs);

/// The middle run, for work whose fastest run is luck (caches, a quiet moment).
double median(std::vector<double> runs);

/// Fills the database with scripts/db-generate (100,000 items, deep batch histories unless
/// the arguments say otherwise); throws when the generator fails.
void generateLargeData(const vtl::test::TestDatabase &database, const QStringList &arguments = {});

} // namespace vtl::bench
