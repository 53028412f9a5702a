// The bench main: runs the benchmarks, then prints the described figures.
#include "bench/figures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace whelpwise::bench {

namespace {
struct Description {
  std::string figure;
  std::string unit;
};
std::map<std::string, Description>& descriptions() {
  static std::map<std::string, Description> d;
  return d;
}
std::vector<std::string>& extraLines() {
  static std::vector<std::string> lines;
  return lines;
}

double perIterationIn(const benchmark::BenchmarkReporter::Run& run, const std::string& unit) {
  double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  if (unit.rfind("ns", 0) == 0) return seconds * 1e9;
  if (unit.rfind("us", 0) == 0) return seconds * 1e6;
  if (unit.rfind("ms", 0) == 0) return seconds * 1e3;
  return seconds;
}

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::string name = run.run_name.function_name;
      auto it = descriptions().find(name);
      if (it == descriptions().end()) continue;
      char line[256];
      std::snprintf(line, sizeof line, "%s: %.3f %s", it->second.figure.c_str(),
                    perIterationIn(run, it->second.unit), it->second.unit.c_str());
      figures_.push_back(line);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n");
    for (const auto& f : figures_)
      std::printf("%s\n", f.c_str());
    for (const auto& f : extraLines())
      std::printf("%s\n", f.c_str());
  }

 private:
  std::vector<std::string> figures_;
};
}  // namespace

bool describeFigure(const std::string& benchmarkName, const std::string& figure,
                    const std::string& unit) {
  descriptions()[benchmarkName] = {figure, unit};
  return true;
}

void reportFigure(const std::string& figure, double value, const std::string& unit) {
  char line[256];
  std::snprintf(line, sizeof line, "%s: %.3f %s", figure.c_str(), value, unit.c_str());
  extraLines().push_back(line);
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
