// The bench main: runs the benchmarks, then prints the described figures.
#include "bench/figures.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace whelpwise::bench {

namespace {
// Holds the bench program's main and the reporter that adds the described figures after Google
// Benchmark's own table. Descriptions are registered under a benchmark's name before main runs; as
// runs finish, the reporter looks the name up, converts the time to the described unit and
// collects it. Values that benchmarks report themselves are collected apart and printed last.
struct Description {
  std::string figure;
  std::string unit;
};
// A function-local static, because describeFigure is called from static initialisers of other
// source files, which may run before a global map here would be constructed.
std::map<std::string, Description>& descriptions() {
  static std::map<std::string, Description> d;
  return d;
}

/// The values of each figure, printed in the order the figures first appeared.
struct Samples {
  std::vector<std::string> order;
  std::map<std::string, std::pair<std::vector<double>, std::string>> byFigure;

  void add(const std::string& figure, double value, const std::string& unit) {
    auto [it, isNew] = byFigure.try_emplace(figure);
    if (isNew) order.push_back(figure);
    it->second.first.push_back(value);
    it->second.second = unit;
  }
  void print() const {
    for (const std::string& figure : order) {
      const auto& [values, unit] = byFigure.at(figure);
      if (values.size() > 1) {
        std::printf("%s: %.3f %s (median of %zu)\n", figure.c_str(), median(values), unit.c_str(),
                    values.size());
      } else {
        std::printf("%s: %.3f %s\n", figure.c_str(), values.front(), unit.c_str());
      }
    }
  }
};
Samples& timedFigures() {
  static Samples s;
  return s;
}
Samples& extraFigures() {
  static Samples s;
  return s;
}

// The adjusted time is in the run's own unit, so it goes through seconds first: 840 in
// microseconds is 0.00084 s, and "ms/frame" starts with "ms", giving 0.84. A unit with none of the
// three prefixes is taken as seconds.
double perIterationIn(const benchmark::BenchmarkReporter::Run& run, const std::string& unit) {
  double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  if (unit.rfind("ns", 0) == 0) return seconds * 1e9;
  if (unit.rfind("us", 0) == 0) return seconds * 1e6;
  if (unit.rfind("ms", 0) == 0) return seconds * 1e3;
  return seconds;
}

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  // Coloured only on a terminal, so that a saved run reads as text.
  FigureReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions the library also passes in aggregate runs such as its mean; counting them
      // would distort the median taken here.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // A case with arguments may have a description of its own ("BM_X/update/5000").
      const std::string& name = run.run_name.function_name;
      // The exact case is tried first, so its description wins over the one for the whole
      // function.
      auto it = descriptions().find(name + "/" + run.run_name.args);
      if (it == descriptions().end()) it = descriptions().find(name);
      if (it == descriptions().end()) continue;
      timedFigures().add(it->second.figure, perIterationIn(run, it->second.unit), it->second.unit);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n");
    timedFigures().print();
    extraFigures().print();
  }
};
}  // namespace

bool describeFigure(const std::string& benchmarkName, const std::string& figure,
                    const std::string& unit) {
  descriptions()[benchmarkName] = {figure, unit};
  return true;
}

void reportFigure(const std::string& figure, double value, const std::string& unit) {
  extraFigures().add(figure, value, unit);
}

double median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  // An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
  size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

}  // namespace whelpwise::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  whelpwise::bench::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
