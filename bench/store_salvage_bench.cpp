// The salvage figures of the progress store: 2,000 store files, each damaged another way (bits
// flipped, bytes overwritten, a page scrambled or zeroed, the file cut short, header bytes
// scrambled), each reopened by the store as the game would at start. A row counts as readable
// when its key and value bytes still lie intact side by side in the damaged file, so that a
// careful reader could get it back; it counts as kept when the reopened store holds it with its
// original value. The run is measured once; its counts are the figures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "bench/figures.h"
#include "engine/base/log.h"
#include "engine/platform/sqlite_key_value_store.h"

namespace {

constexpr int kFiles = 2000;
constexpr size_t kPageSize = 4096;

// A player's progress as the game stores it, and notes enough to spread the table over about
// fourteen pages, as a store grows with settings and outfits.
std::map<std::string, std::string> progressRows() {
  std::map<std::string, std::string> rows = {
      {"medalCount", "37"},
      {"LanguageType", "2"},
      {"isBGMusicMute", "0"},
      {"isEffectMute", "0"},
      {"isFirstRunAfterInstall", "false"},
      {"isFirstRunAfterInstall2", "false"},
      {"isFirstPlay", "false"},
      {"OrnamentLockStatus", "1,0,1,1,0,0,0,0,0,0,0,0,0"},
      {"OrnamentPurchaseStatus", "1,1,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
      {"OrnamentInUseStatus", "1,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
  };
  const char* dogs[] = {"Bruce", "Buck", "Cara", "Kuby", "Molly", "Yomi"};
  for (int i = 0; i < 6; ++i) {
    rows[dogs[i]] = i % 2 == 0 ? "1,1,1,0,1,0,0,0,0" : "1,0,0,0,0,0,0,0,0";
    rows[std::string("Whelpling_p008_") + dogs[i]] = std::to_string(i) + ",2,0";
    rows[std::string("Whelpling_p008_") + dogs[i] + "_small"] = "1,0," + std::to_string(i);
  }
  return rows;
}

std::map<std::string, std::string> allRows() {
  std::map<std::string, std::string> rows = progressRows();
  for (int i = 0; i < 100; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "note%03d", i);
    std::string value;
    for (int k = 0; k < 30; ++k)
      value += std::to_string((i * 31 + k * 7) % 1000) + ",";
    rows[key] = value;
  }
  return rows;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// One way of damaging a file, chosen by `kind`.
void damage(std::string& bytes, int kind, std::mt19937& random) {
  auto at = [&](size_t size) { return std::uniform_int_distribution<size_t>(0, size - 1)(random); };
  auto byte = [&] { return static_cast<char>(random() & 0xff); };
  const size_t pages = bytes.size() / kPageSize;
  switch (kind) {
    case 0:  // a few bits flipped anywhere
      for (int i = 1 + static_cast<int>(random() % 8); i > 0; --i)
        bytes[at(bytes.size())] ^= static_cast<char>(1 << (random() % 8));
      break;
    case 1: {  // a run of bytes overwritten
      size_t start = at(bytes.size());
      for (size_t i = start; i < std::min(bytes.size(), start + 1 + random() % 64); ++i)
        bytes[i] = byte();
      break;
    }
    case 2: {  // one page scrambled
      size_t page = at(pages);
      for (size_t i = 0; i < kPageSize; ++i)
        bytes[page * kPageSize + i] = byte();
      break;
    }
    case 3: {  // one page zeroed
      size_t page = at(pages);
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(page * kPageSize), kPageSize, '\0');
      break;
    }
    case 4:  // cut short
      bytes.resize(at(bytes.size()));
      break;
    default:  // header bytes scrambled
      for (int i = 1 + static_cast<int>(random() % 4); i > 0; --i)
        bytes[at(100)] = byte();
      break;
  }
}

struct Totals {
  int movedAside = 0;
  int openedAsTheyWere = 0;
  int writableAfter = 0;
  int movedAsideWithReadableRows = 0;
  long rowsReadable = 0;
  long rowsKept = 0;          // with their original value
  long readableRowsKept = 0;  // of the readable ones
  long rowsChanged = 0;       // kept with a value the damage changed
  long progressReadable = 0;  // the game's own rows
  long progressReadableKept = 0;
};

void BM_SalvageOf2000MutatedStores(benchmark::State& state) {
  engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("whelpwise_salvage_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "UserData.sqlite").string();
  const std::map<std::string, std::string> rows = allRows();
  const std::map<std::string, std::string> progress = progressRows();
  {
    auto store = engine::SqliteKeyValueStore::open(path);
    for (const auto& [key, value] : rows)
      store->setStringForKey(key, value);
    store->flush();
  }
  const std::string base = readBytes(path);

  Totals totals;
  for (auto _ : state) {
    totals = {};
    for (int trial = 0; trial < kFiles; ++trial) {
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      std::mt19937 random(static_cast<uint32_t>(trial) * 2654435761u);
      std::string bytes = base;
      damage(bytes, trial % 6, random);
      std::ofstream(path, std::ios::binary) << bytes;

      auto store = engine::SqliteKeyValueStore::open(path);
      bool aside = false;
      for (const auto& entry : std::filesystem::directory_iterator(dir))
        aside = aside || entry.path().filename().string().find(".corrupt-") != std::string::npos;
      totals.movedAside += aside ? 1 : 0;
      totals.openedAsTheyWere += aside ? 0 : 1;
      long readableHere = 0;
      for (const auto& [key, value] : rows) {
        const bool readable = bytes.find(key + value) != std::string::npos;
        const bool isProgress = progress.count(key) != 0;
        const bool kept = store && store->hasKey(key) && store->getStringForKey(key) == value;
        readableHere += readable ? 1 : 0;
        totals.rowsReadable += readable ? 1 : 0;
        totals.rowsKept += kept ? 1 : 0;
        totals.readableRowsKept += readable && kept ? 1 : 0;
        totals.rowsChanged += store && store->hasKey(key) && !kept ? 1 : 0;
        totals.progressReadable += readable && isProgress ? 1 : 0;
        totals.progressReadableKept += readable && isProgress && kept ? 1 : 0;
      }
      totals.movedAsideWithReadableRows += aside && readableHere > 0 ? 1 : 0;
      if (store) {
        store->setIntegerForKey("probe", trial);
        totals.writableAfter += store->flush() ? 1 : 0;
      }
    }
  }
  std::filesystem::remove_all(dir);
  engine::setLogSink(nullptr);

  using whelpwise::bench::reportFigure;
  reportFigure("salvage_files", kFiles, "damaged store files");
  reportFigure("salvage_files_opened_as_they_were", totals.openedAsTheyWere, "files");
  reportFigure("salvage_files_moved_aside", totals.movedAside, "files");
  reportFigure("salvage_moved_aside_with_readable_rows", totals.movedAsideWithReadableRows,
               "files");
  reportFigure("salvage_files_writable_after", totals.writableAfter, "files");
  reportFigure("salvage_rows_readable", static_cast<double>(totals.rowsReadable), "rows");
  reportFigure("salvage_rows_kept_of_readable", static_cast<double>(totals.readableRowsKept),
               "rows");
  reportFigure("salvage_rows_kept", static_cast<double>(totals.rowsKept), "rows");
  reportFigure("salvage_rows_kept_of_readable_share",
               100.0 * static_cast<double>(totals.readableRowsKept) /
                   static_cast<double>(std::max(1L, totals.rowsReadable)),
               "%");
  reportFigure("salvage_progress_rows_kept_of_readable",
               static_cast<double>(totals.progressReadableKept), "rows");
  reportFigure("salvage_progress_rows_readable", static_cast<double>(totals.progressReadable),
               "rows");
  reportFigure("salvage_rows_changed_by_the_damage", static_cast<double>(totals.rowsChanged),
               "rows (read back with the damaged value)");
}
BENCHMARK(BM_SalvageOf2000MutatedStores)->Iterations(1)->Unit(benchmark::kMillisecond);

const bool described = whelpwise::bench::describeFigure("BM_SalvageOf2000MutatedStores",
                                                        "salvage_2000_mutated_stores", "s");

}  // namespace
