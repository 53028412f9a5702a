// Benchmarks name the figure they measure; after the usual table the bench
// main prints each as one line in the words of its issue, e.g.
// "update_10k_nodes: 0.84 ms/frame".
#pragma once

#include <string>

namespace whelpwise::bench {

/// Describes benchmark `benchmarkName`: its figure is printed as
/// "<figure>: <time per iteration> <unit>" (unit: "ns", "us", "ms" or "s", then the rest,
/// e.g. "ms/frame"). Returns true so it can initialise a static.
bool describeFigure(const std::string& benchmarkName, const std::string& figure,
                    const std::string& unit);

/// Prints an extra figure measured inside a benchmark (counts, ratios).
void reportFigure(const std::string& figure, double value, const std::string& unit);

}  // namespace whelpwise::bench
