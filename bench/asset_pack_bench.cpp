// What the placeholder asset pack costs every build that runs it: the pack's own sounds
// encoded as MP3 (what the build writes), the same sounds as WAVE (what it wrote before it
// encoded MP3), and the whole pack with its pictures and fonts.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "tools/asset_pack/asset_pack.h"

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps two runs on one machine out of each other's files. The path is
// worked out on the first call and kept, so later calls return the same folder. Nothing is created
// here: packSounds() makes the folder before it writes a manifest into it.
const fs::path& workFolder() {
  static const fs::path folder =
      fs::temp_directory_path() / ("whelpwise_asset_pack_bench_" + std::to_string(::getpid()));
  return folder;
}

std::vector<std::string> manifestFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(WHELPWISE_MANIFEST_DIR))
    if (entry.path().extension() == ".txt") files.push_back(entry.path().string());
  // A directory iterator gives its entries in no specified order, so sorting keeps the order of
  // the packed lines the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// One manifest of the pack's sound and music lines; with `asWave`, every ".mp3" named ".wav".
std::string soundsManifest(bool asWave) {
  std::string out;
  for (const std::string& file : manifestFiles()) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      // rfind() with position 0 can match only at the start of the line, so this is a prefix test
      // that drops comments, blank lines and the other kinds of entry.
      if (line.rfind("sound ", 0) != 0 && line.rfind("music ", 0) != 0) continue;
      // The space in the search text makes the extension end its field, and replacing 4 characters
      // leaves that space in place: "sound a.mp3 x" becomes "sound a.wav x".
      if (size_t dot = line.find(".mp3 "); asWave && dot != std::string::npos)
        line.replace(dot, 4, ".wav");
      // getline() strips the line end, so it is put back; a manifest without a final newline then
      // cannot run into the next one.
      out += line + "\n";
    }
  }
  return out;
}

void buildEachIteration(benchmark::State& state, const asset_pack::PackOptions& options) {
  for (auto _ : state) {
    asset_pack::PackReport report;
    // A failed build ends the loop at once, as the library requires after SkipWithError(), and
    // still reaches the removal below, which lies outside the timing.
    if (!asset_pack::buildPack(options, &report)) {
      state.SkipWithError(report.errors.empty() ? "the pack failed" : report.errors[0].c_str());
      break;
    }
  }
  fs::remove_all(options.outDir);
}

void packSounds(benchmark::State& state, bool asWave) {
  fs::create_directories(workFolder());
  const fs::path manifest = workFolder() / (asWave ? "sounds_wave.txt" : "sounds_mp3.txt");
  // The unnamed stream is closed at the end of this statement, so the manifest is complete on disk
  // before buildPack() is given its path.
  std::ofstream(manifest) << soundsManifest(asWave);
  asset_pack::PackOptions options;
  options.outDir = (workFolder() / (asWave ? "wave" : "mp3")).string();
  options.fontDir = WHELPWISE_DEJAVU_DIR;
  options.manifests = {manifest.string()};
  buildEachIteration(state, options);
}

void BM_PackSoundsAsMp3(benchmark::State& state) {
  packSounds(state, false);
}
BENCHMARK(BM_PackSoundsAsMp3)->Unit(benchmark::kMillisecond)->UseRealTime();
const bool describedMp3 =
    whelpwise::bench::describeFigure("BM_PackSoundsAsMp3", "asset_pack_sounds_mp3", "ms");

void BM_PackSoundsAsWave(benchmark::State& state) {
  packSounds(state, true);
}
BENCHMARK(BM_PackSoundsAsWave)->Unit(benchmark::kMillisecond)->UseRealTime();
const bool describedWave =
    whelpwise::bench::describeFigure("BM_PackSoundsAsWave", "asset_pack_sounds_wave", "ms");

void BM_PackWhole(benchmark::State& state) {
  asset_pack::PackOptions options;
  options.outDir = (workFolder() / "whole").string();
  options.fontDir = WHELPWISE_DEJAVU_DIR;
  options.manifests = manifestFiles();
  buildEachIteration(state, options);
}
// A fixed count of 3 stops the library from choosing how often to repeat the whole pack.
BENCHMARK(BM_PackWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
const bool describedWhole =
    whelpwise::bench::describeFigure("BM_PackWhole", "asset_pack_whole", "ms");

}  // namespace
