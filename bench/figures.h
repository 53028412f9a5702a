// Benchmarks name the figure they measure; after the usual table the bench
// main prints each as one line in the words of its issue, e.g.
// "update_10k_nodes: 0.84 ms/frame". With --benchmark_repetitions a figure is the
// median of its repetitions.
#pragma once

#include <string>
#include <vector>

namespace whelpwise::bench {

/// Describes benchmark `benchmarkName` (a function name, or one case of it with its
/// arguments, "BM_Draw/update/5000"): its figure is printed as
/// "<figure>: <time per iteration> <unit>" (unit: "ns", "us", "ms" or "s", then the rest,
/// e.g. "ms/frame"). Returns true so it can initialise a static.
bool describeFigure(const std::string& benchmarkName, const std::string& figure,
                    const std::string& unit);

/// Prints an extra figure measured inside a benchmark (counts, ratios); a figure reported
/// again (one value per repetition) is printed once, as the median of its values.
void reportFigure(const std::string& figure, double value, const std::string& unit);

/// The median of the values (0 when there are none).
double median(std::vector<double> values);

}  // namespace whelpwise::bench
