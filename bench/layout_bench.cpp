// The layout figures: building a version-1 and a version-2 layout of 1,000 nodes (sprites with
// a cached picture, image views, buttons, labels, panels, and keyframes or a timeline), against
// the JSON parse alone of the same file; how the build time grows from 1,000 to 100,000 nodes;
// the same layouts with a picture of its own for every node, loaded cold and warm; and
// preloading a scene's layouts, atlases and skeletons with the preloader's workers against
// loading the same on the game thread.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/asset_png.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/scheduler/scheduler.h"
#include "framework/layout/preload_json_resource_info.h"
#include "framework/layout/zr_json.h"
#include "framework/layout/zr_layer_json_1x.h"
#include "framework/layout/zr_layer_json_2x.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"

namespace {

// Writes generated layouts, pictures and skeletons into a temporary folder, then times parsing,
// building, loading and preloading them. The inputs are made once, on first use, by functions that
// keep a static result, and the benchmarks ask for them before their timed loops. All timings but
// the two preloading ones go through one helper that also stores them in global sample lists. Two
// further benchmarks time nothing and only divide those lists into ratios, so they have to be
// registered after the benchmarks that fill them.
constexpr int kPanels = 50;
constexpr int kChildrenPerPanel = 19;  // 50 panels + 950 children = 1,000 nodes

// ---------------------------------------------------------------- files

std::string folder() {
  // The process id in the name keeps two bench programs running at once from writing into, or
  // deleting, each other's files.
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() /
                     ("whelpwise_layout_bench_" + std::to_string(::getpid())))
                        .string() +
                    "/";
    std::filesystem::create_directories(p);
    engine::FileUtils::shared().addSearchPath(p, true);
    // The empty sink drops the engine's log output from the first use of the folder on, for the
    // whole process.
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    return p;
  }();
  // Every run writes files of its own (a thousand pictures): they go when it ends.
  static const struct RemovedAtExit {
    // Statics are destroyed in reverse order of construction. This object is declared after path,
    // so path is still alive when the destructor reads it.
    ~RemovedAtExit() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } removed;
  return path;
}

void writeText(const std::string& name, const std::string& text) {
  std::filesystem::path path = folder() + name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A picture with some texture to it, so that decoding costs what a real one does.
void writePicture(const std::string& name, int size, int seed) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  // A xorshift generator, which would stay at zero for ever if it started there; the base plus the
  // small seeds used here never reaches zero. The same seed gives the same picture on every run.
  uint32_t x = 2463534242u + static_cast<uint32_t>(seed);
  for (size_t i = 0; i < pixels.size(); ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Every fourth byte is alpha and opaque. The others are noise of 0 to 63 plus the pixel's
    // column: at size 32, byte 133 belongs to pixel 33, which is column 1. At size 256 the sum can
    // pass 255 and wraps in the cast.
    pixels[i] = static_cast<uint8_t>((i % 4 == 3) ? 255 : (x & 0x3f) + (i / 4 % size));
  }
  whelpwise::bench::writeAssetPng(folder() + name, pixels.data(), size, size);
}

std::string n(int v) {
  return std::to_string(v);
}

// The picture a node shows: one picture for every node, or one of its own.
enum class Pictures { Shared, Distinct };

// The layout texts and the code that writes the picture files both take their names from here, so
// the two cannot drift apart. Panel 3, child 7 gives "bench/pics/p3_7.png" when every node has its
// own.
std::string picture(Pictures pictures, int panel, int child) {
  return pictures == Pictures::Shared ? "bench/pic.png"
                                      : "bench/pics/p" + n(panel) + "_" + n(child) + ".png";
}

std::string version1Layout(Pictures pictures = Pictures::Shared) {
  std::string json = R"({"widgetTree": {"classname": "Panel", "options": {"width": 1363,
    "height": 768}, "children": [)";
  for (int p = 0; p < kPanels; ++p) {
    json += p > 0 ? "," : "";
    // The raw literals break off inside a quoted JSON value and the next one closes the quote:
    // "layer_ followed by 2 and then the closing quote makes "layer_2". Both halves have to be
    // edited together.
    json += R"({"classname": "Panel", "options": {"name": "layer_)" + n(p) +
            R"(", "width": 200, "height": 100, "x": )" + n(p * 10) + R"(}, "children": [)";
    for (int c = 0; c < kChildrenPerPanel; ++c) {
      std::string name = n(p) + "_" + n(c);
      json += c > 0 ? "," : "";
      // Each panel gets one label, one button and 17 image views. The last 18 show a picture,
      // which makes 900 pictures over the 50 panels when they are distinct.
      if (c == 0) {
        json += R"({"classname": "Label", "options": {"name": "label_)" + name +
                R"(", "text": "Score", "fontSize": 20}, "children": []})";
      } else if (c == 1) {
        json += R"({"classname": "Button", "options": {"name": "btn_)" + name +
                R"(", "normalData": {"path": ")" + picture(pictures, p, c) +
                R"("}}, "children": []})";
      } else {
        json += R"({"classname": "ImageView", "options": {"name": "img_)" + name + R"(", "x": )" +
                n(c) + R"(, "y": )" + n(c * 2) + R"(, "scaleX": 0.5, "rotation": 10, "tag": )" +
                n(c) + R"(, "fileNameData": {"path": ")" + picture(pictures, p, c) +
                R"("}}, "children": []})";
      }
    }
    json += "]}";
  }
  json += R"(]}, "animation": {"actionlist": [{"name": "move", "unittime": 0.1,
    "actionnodelist": [)";
  for (int p = 0; p < kPanels; ++p) {
    json += p > 0 ? "," : "";
    // The animation finds its node by name. Child 5 of each panel is an image view in the loop
    // above; naming child 0 or 1 here would match nothing, as those are called label_ and btn_.
    json += R"({"name": "img_)" + n(p) + R"(_5", "ActionTag": )" + n(p) +
            R"(, "actionframelist": [{"frameid": 0}, {"frameid": 10, "positionx": 30,
              "tweenType": 5}, {"frameid": 20, "opacity": 0}]})";
  }
  json += "]}]}}";
  return json;
}

std::string version2Layout(Pictures pictures = Pictures::Shared) {
  std::string children;
  std::string tracks;
  // Numbers the sprites only, as it is raised in the last branch below. With 16 sprites per panel
  // the tags run from 1 to 800, and each is unique, which the timelines rely on to name their
  // node.
  int tag = 1;
  for (int p = 0; p < kPanels; ++p) {
    children += p > 0 ? "," : "";
    children += R"({"ctype": "PanelObjectData", "Name": "layer_)" + n(p) +
                R"(", "Size": {"X": 200, "Y": 100}, "Position": {"X": )" + n(p * 10) +
                R"(, "Y": 5.55}, "Children": [)";
    for (int c = 0; c < kChildrenPerPanel; ++c) {
      std::string name = n(p) + "_" + n(c);
      children += c > 0 ? "," : "";
      if (c == 0) {
        children += R"({"ctype": "TextObjectData", "Name": "label_)" + name +
                    R"(", "LabelText": "Score", "FontSize": 20})";
      } else if (c == 1) {
        children += R"({"ctype": "ButtonObjectData", "Name": "btn_)" + name +
                    R"(", "NormalFileData": {"Path": ")" + picture(pictures, p, c) +
                    R"("}, "ButtonText": ""})";
      } else if (c == 2) {
        children += R"({"ctype": "ImageViewObjectData", "Name": "view_)" + name +
                    R"(", "FileData": {"Path": ")" + picture(pictures, p, c) +
                    R"("}, "Size": {"X": 40, "Y": 40}})";
      } else {
        children += R"({"ctype": "SpriteObjectData", "Name": "img_)" + name +
                    R"(", "ActionTag": )" + n(tag) + R"(, "Position": {"X": )" + n(c) +
                    R"(.25, "Y": 3.5}, "Scale": {"ScaleX": 0.29, "ScaleY": 0.5},
                    "AnchorPoint": {"ScaleX": 0.5, "ScaleY": 0.5},
                    "FileData": {"Path": ")" +
                    picture(pictures, p, c) + R"("}})";
        // Only the first sprite of each panel moves and fades. The track must use the tag before
        // it is raised: 1 for panel 0, 17 for panel 1, 33 for panel 2.
        if (c == 3) {
          tracks += tracks.empty() ? "" : ",";
          tracks += R"({"ActionTag": )" + n(tag) + R"(, "Property": "Position", "Frames": [
              {"FrameIndex": 0, "X": 0, "Y": 0}, {"FrameIndex": 30, "X": 10.5, "Y": 3},
              {"FrameIndex": 60, "X": 0, "Y": 0}]}, {"ActionTag": )" +
                    n(tag) + R"(, "Property": "Alpha", "Frames": [{"FrameIndex": 0,
              "Value": 255}, {"FrameIndex": 60, "Value": 0}]})";
        }
        ++tag;
      }
    }
    children += "]}";
  }
  return R"({"Content": {"Content": {"Animation": {"Duration": 60, "Speed": 1, "Timelines": [)" +
         tracks + R"(]}, "AnimationList": [{"Name": "move", "StartIndex": 0, "EndIndex": 60}],
         "ObjectData": {"Name": "root", "ctype": "GameNodeObjectData", "Size": {"X": 1363,
         "Y": 768}, "Children": [)" +
         children + "]}}}}";
}

struct LayoutFiles {
  std::string version1;
  std::string version2;
};

const LayoutFiles& layoutFiles() {
  static const LayoutFiles files = [] {
    // The picture has to be on disk before the warm-up build below asks for it.
    writePicture("bench/pic.png", 32, 1);
    LayoutFiles f{version1Layout(), version2Layout()};
    // Warm the caches a build uses (the picture and the label's glyphs) before timing.
    engine::AutoreleasePool pool;
    std::unique_ptr<ZRJson> json = ZRJson::parse(f.version1, "warm");
    // One version-1 build is enough for both versions: they name the same picture and the same
    // label text at the same size.
    engine::RefPtr<ZRLayerJson1x> warm = ZRLayerJson1x::createFromJson(json.get(), "warm.json");
    return f;
  }();
  return files;
}

// ---------------------------------------------------------------- build against parse

// Milliseconds per iteration of each run of a benchmark. The runs that find the iteration count
// are shorter than the measured ones, so the figure is the median of the runs with the most
// iterations (one per repetition).
struct Samples {
  std::vector<std::pair<int64_t, double>> runs;  // iterations, ms per iteration

  bool empty() const { return runs.empty(); }
  // For runs of (1, 5.0), (100, 2.0), (100, 2.4) and (100, 2.2) the most iterations are 100, so
  // the first is left out and the result is 2.2. Without runs the median is 0, which ratioOf
  // depends on.
  double figure() const {
    int64_t most = 0;
    for (const auto& run : runs)
      most = std::max(most, run.first);
    std::vector<double> measured;
    for (const auto& run : runs)
      if (run.first == most) measured.push_back(run.second);
    return whelpwise::bench::median(measured);
  }
};
Samples g_parse[2];     // per parse into the readers' tree, version 1 and 2
Samples g_rawParse[2];  // per bare rapidjson document parse
Samples g_build[2];     // per build

// Runs `body` for every iteration and records the mean milliseconds of what it times: `body`
// returns the milliseconds it spent on the measured work.
template <class Body>
void timed(benchmark::State& state, Samples* msPerIteration, Body&& body) {
  // The body keeps its own clock because the ratios need the numbers inside the program, apart
  // from what the library prints. Each call of the benchmark function adds one entry with its
  // mean, including the short calls made while the library looks for an iteration count.
  double total = 0.0;
  int64_t count = 0;
  for (auto _ : state) {
    total += body(state);
    ++count;
  }
  if (count > 0) msPerIteration->runs.emplace_back(count, total / static_cast<double>(count));
}

/// The ratio of two figures, 0 when the second has none.
double ratioOf(const Samples& a, const Samples& b) {
  const double below = b.figure();
  return below > 0.0 ? a.figure() / below : 0.0;
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void BM_LayoutV1Parse1000(benchmark::State& state) {
  // Fetched before the loop, so that writing the picture and generating the texts on first use is
  // not timed.
  const std::string& text = layoutFiles().version1;
  timed(state, &g_parse[0], [&text](benchmark::State&) {
    auto start = std::chrono::steady_clock::now();
    // The returned tree is a temporary that dies at the end of this statement, so freeing it is
    // part of the measured parse.
    benchmark::DoNotOptimize(ZRJson::parse(text, "v1.json"));
    return msSince(start);
  });
}
BENCHMARK(BM_LayoutV1Parse1000)->Unit(benchmark::kMillisecond);
const bool describedV1Parse = whelpwise::bench::describeFigure(
    "BM_LayoutV1Parse1000", "layout_v1_1000_nodes_parse", "ms/parse");

// Builds a layer again and again from one tree that is parsed once, outside the timing. The
// default count is 50 panels times 20, each panel with its 19 children, and leaves the root out; a
// layer with another count is reported as an error instead of giving a figure for the wrong amount
// of work.
template <class Layer>
void buildFrom(benchmark::State& state, const std::string& text, Samples* ms,
               int nodes = kPanels * (kChildrenPerPanel + 1)) {
  std::unique_ptr<ZRJson> json = ZRJson::parse(text, "layout.json");
  if (json == nullptr) {
    state.SkipWithError("the benchmark layout did not parse");
    return;
  }
  timed(state, ms, [&json, nodes](benchmark::State& s) {
    // Held by pointer so that it can be destroyed at a chosen point, inside the paused stretch
    // below; a plain local would only go at the end of the lambda, after timing has resumed.
    auto pool = std::make_unique<engine::AutoreleasePool>();
    auto start = std::chrono::steady_clock::now();
    engine::RefPtr<Layer> layer = Layer::createFromJson(json.get(), "layout.json");
    benchmark::DoNotOptimize(layer.get());
    // Taken before the node count is checked and the tree is torn down, so neither is in the
    // recorded figure. PauseTiming below does the same for the time the library measures.
    const double built = msSince(start);
    if (layer == nullptr || layer->getSubNodeCount() != nodes) {
      s.SkipWithError("the benchmark layout did not build");
    }
    s.PauseTiming();  // tearing the tree down is not building it
    layer = nullptr;
    pool.reset();
    s.ResumeTiming();
    return built;
  });
}

void BM_LayoutV1Build1000(benchmark::State& state) {
  buildFrom<ZRLayerJson1x>(state, layoutFiles().version1, &g_build[0]);
}
BENCHMARK(BM_LayoutV1Build1000)->Unit(benchmark::kMillisecond);
const bool describedV1Build = whelpwise::bench::describeFigure(
    "BM_LayoutV1Build1000", "layout_v1_1000_nodes_build", "ms/build");

void BM_LayoutV2Parse1000(benchmark::State& state) {
  const std::string& text = layoutFiles().version2;
  timed(state, &g_parse[1], [&text](benchmark::State&) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ZRJson::parse(text, "v2.json"));
    return msSince(start);
  });
}
BENCHMARK(BM_LayoutV2Parse1000)->Unit(benchmark::kMillisecond);
const bool describedV2Parse = whelpwise::bench::describeFigure(
    "BM_LayoutV2Parse1000", "layout_v2_1000_nodes_parse", "ms/parse");

void BM_LayoutV2Build1000(benchmark::State& state) {
  buildFrom<ZRLayerJson2x>(state, layoutFiles().version2, &g_build[1]);
}
BENCHMARK(BM_LayoutV2Build1000)->Unit(benchmark::kMillisecond);
const bool describedV2Build = whelpwise::bench::describeFigure(
    "BM_LayoutV2Build1000", "layout_v2_1000_nodes_build", "ms/build");

// The parse alone without the readers' tree: rapidjson's own document of the same text.
void timeRawParse(benchmark::State& state, const std::string& text, Samples* ms) {
  timed(state, ms, [&text](benchmark::State&) {
    auto start = std::chrono::steady_clock::now();
    // The document outlives the msSince call in the return statement, so freeing it is not in the
    // measured time.
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    benchmark::DoNotOptimize(document.IsObject());
    return msSince(start);
  });
}

void BM_LayoutRawParse1000(benchmark::State& state) {
  // The argument is an index: 0 stands for version 1 and 1 for version 2, both for the text and
  // for the slot the samples go to.
  const int version = static_cast<int>(state.range(0));
  timeRawParse(state, version == 0 ? layoutFiles().version1 : layoutFiles().version2,
               &g_rawParse[version]);
}
BENCHMARK(BM_LayoutRawParse1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the growth curve

// A version-2 layout of `nodes` nodes: one panel holding every other node as a sprite, the
// shape where each added child could cost as much as its siblings.
std::string wideLayout(int nodes) {
  std::string children;
  // A rough size per sprite, reserved in one go so that the string does not have to be copied over
  // and over as it grows; for 100,000 nodes this is 16 MB.
  children.reserve(static_cast<size_t>(nodes) * 160);
  // Starts at 1 because the panel itself is the first node: for 1,000 nodes there are 999 sprites
  // and layer_all, which is the count buildFrom checks. The positions wrap at the size of the
  // panel, so every sprite lies within it.
  for (int c = 1; c < nodes; ++c) {
    children += c > 1 ? "," : "";
    children += R"({"ctype": "SpriteObjectData", "Name": "img_)" + n(c) +
                R"(", "Position": {"X": )" + n(c % 1363) + R"(, "Y": )" + n(c % 768) +
                R"(}, "FileData": {"Path": "bench/pic.png"}})";
  }
  return R"({"Content": {"Content": {"ObjectData": {"Name": "root", "ctype":
         "GameNodeObjectData", "Children": [{"ctype": "PanelObjectData", "Name": "layer_all",
         "Size": {"X": 1363, "Y": 768}, "Children": [)" +
         children + "]}]}}}}";
}

Samples g_wide[3];  // ms per build of 1k, 10k and 100k nodes

void buildWide(benchmark::State& state, int nodes, Samples* ms) {
  // Called for its side effects only: the wide layout names bench/pic.png, which this writes and
  // loads.
  layoutFiles();  // the picture, and warm caches
  buildFrom<ZRLayerJson2x>(state, wideLayout(nodes), ms, nodes);
}

void BM_LayoutBuild1k(benchmark::State& state) {
  buildWide(state, 1000, &g_wide[0]);
}
BENCHMARK(BM_LayoutBuild1k)->Unit(benchmark::kMillisecond);
const bool describedBuild1k =
    whelpwise::bench::describeFigure("BM_LayoutBuild1k", "layout_build_1k_nodes", "ms/build");

void BM_LayoutBuild10k(benchmark::State& state) {
  buildWide(state, 10000, &g_wide[1]);
}
BENCHMARK(BM_LayoutBuild10k)->Unit(benchmark::kMillisecond);
const bool describedBuild10k =
    whelpwise::bench::describeFigure("BM_LayoutBuild10k", "layout_build_10k_nodes", "ms/build");

void BM_LayoutBuild100k(benchmark::State& state) {
  buildWide(state, 100000, &g_wide[2]);
}
// A fixed count spares the library's search for one, which would repeat this very large build.
// Every run then has 3 iterations, so figure() takes the median over all of them.
BENCHMARK(BM_LayoutBuild100k)->Unit(benchmark::kMillisecond)->Iterations(3);
const bool describedBuild100k =
    whelpwise::bench::describeFigure("BM_LayoutBuild100k", "layout_build_100k_nodes", "ms/build");

// How the build time grows: 10 and 100 for a linear build.
void BM_LayoutBuildGrowth(benchmark::State& state) {
  // The library expects the loop to be run to its end even when there is nothing in it.
  for (auto _ : state) {
    // nothing to time: the ratios come from the runs above
  }
  static bool reported = false;
  // Without a 1k figure there is nothing to divide by, for instance when a filter left that
  // benchmark out. The flag is set only after this check, so a later call can still report.
  if (reported || g_wide[0].empty()) return;
  reported = true;
  // For example 2 ms for 1k and 21 ms for 10k print 10.5, slightly worse than linear.
  whelpwise::bench::reportFigure("layout_build_10k_to_1k", ratioOf(g_wide[1], g_wide[0]),
                                 "x (linear: 10)");
  whelpwise::bench::reportFigure("layout_build_100k_to_1k", ratioOf(g_wide[2], g_wide[0]),
                                 "x (linear: 100)");
}
BENCHMARK(BM_LayoutBuildGrowth)->Iterations(1);

// ---------------------------------------------------------------- loading with distinct pictures

// The same layouts with a picture of its own for every node that shows one (900 pictures),
// loaded (parsed and built) with the pictures decoded through the texture cache (cold) or
// already in it (warm), against a bare rapidjson parse of the same text.

struct LayoutTexts {
  std::string versions[2];
};

const LayoutTexts& distinctPictureLayouts() {
  static const LayoutTexts texts = [] {
    (void)layoutFiles();  // the shared warm-up: the label's glyphs
    // Child 0 of each panel is a label and shows no picture, so the files start at child 1: 50
    // times 18 makes 900. These are exactly the names both layouts use. The seed p * 100 + c
    // differs for each file because c stays below 100.
    for (int p = 0; p < kPanels; ++p) {
      for (int c = 1; c < kChildrenPerPanel; ++c)
        writePicture(picture(Pictures::Distinct, p, c), 32, p * 100 + c);
    }
    // The files were written after the folder became a search path, so cached entries are dropped
    // before the layouts are loaded.
    engine::FileUtils::shared().purgeCachedEntries();
    return LayoutTexts{{version1Layout(Pictures::Distinct), version2Layout(Pictures::Distinct)}};
  }();
  return texts;
}

enum class Cache { Cold, Warm };

Samples g_load[2][2];  // ms per load, [version][cold, warm]
Samples g_rawParseDistinct[2];

template <class Layer>
void loadFrom(benchmark::State& state, int version, Cache cache) {
  const std::string& text = distinctPictureLayouts().versions[version];
  // The timed work as a whole: parse, then build. The parsed tree is local to the lambda and freed
  // on return, inside the measured time, while the layer lives on with the caller.
  auto load = [&text] {
    std::unique_ptr<ZRJson> json = ZRJson::parse(text, "layout.json");
    engine::RefPtr<Layer> layer =
        json != nullptr ? Layer::createFromJson(json.get(), "layout.json") : nullptr;
    return layer;
  };
  {
    // An untimed load in a block of its own, so that its layer and pool are gone before timing
    // starts. It also checks the node count once, which the timed loads do not repeat.
    engine::AutoreleasePool pool;
    engine::RefPtr<Layer> first = load();  // warm: every picture is in the cache from here on
    if (first == nullptr || first->getSubNodeCount() != kPanels * (kChildrenPerPanel + 1)) {
      state.SkipWithError("the benchmark layout did not load");
      return;
    }
  }
  timed(state, &g_load[version][cache == Cache::Cold ? 0 : 1], [&load, cache](benchmark::State& s) {
    s.PauseTiming();
    // Done before every cold load, as the load before it has filled the cache again. Warm loads
    // skip this and live on the pictures of the untimed first load.
    if (cache == Cache::Cold) engine::TextureCache::shared().removeAllTextures();
    auto pool = std::make_unique<engine::AutoreleasePool>();
    s.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    engine::RefPtr<Layer> layer = load();
    benchmark::DoNotOptimize(layer.get());
    const double loaded = msSince(start);
    s.PauseTiming();  // tearing the tree down is not loading it
    // The layer is let go before the pool is drained, and both happen while paused. The next cold
    // load can then empty the texture cache without an old layer still around.
    layer = nullptr;
    pool.reset();
    s.ResumeTiming();
    return loaded;
  });
  // Up to 900 pictures would otherwise stay in memory for the benchmarks that follow.
  engine::TextureCache::shared().removeAllTextures();
}

// "BM_LayoutV1Load1000DistinctPictures/cold", ".../warm" and the same for version 2.
const bool registeredLoads = [] {
  // Registers four benchmarks from a static initialiser, before main reads the command line. The
  // lambda copies version and cache because it runs long after these loops have ended.
  for (int version = 0; version < 2; ++version) {
    for (Cache cache : {Cache::Cold, Cache::Warm}) {
      const std::string which = cache == Cache::Cold ? "cold" : "warm";
      const std::string name = "BM_LayoutV" + n(version + 1) + "Load1000DistinctPictures/" + which;
      benchmark::RegisterBenchmark(name.c_str(), [version, cache](benchmark::State& state) {
        if (version == 0) {
          loadFrom<ZRLayerJson1x>(state, version, cache);
        } else {
          loadFrom<ZRLayerJson2x>(state, version, cache);
        }
      })->Unit(benchmark::kMillisecond);
      // The name already holds its slash, so version 0 with a cold cache is described as
      // "BM_LayoutV1Load1000DistinctPictures/cold". It has no arguments, and the reporter finds it
      // through its lookup by plain function name.
      whelpwise::bench::describeFigure(
          name, "layout_v" + n(version + 1) + "_1000_nodes_load_distinct_pictures_" + which,
          "ms/load");
    }
  }
  return true;
}();

void BM_LayoutRawParse1000DistinctPictures(benchmark::State& state) {
  const int version = static_cast<int>(state.range(0));
  timeRawParse(state, distinctPictureLayouts().versions[version], &g_rawParseDistinct[version]);
}
BENCHMARK(BM_LayoutRawParse1000DistinctPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// Reports a / b when both were measured.
void reportRatio(const std::string& figure, const Samples& a, const Samples& b,
                 const std::string& unit) {
  // A figure missing on either side, as with a benchmark filter, leaves the line out instead of
  // printing a 0.
  if (!a.empty() && !b.empty()) whelpwise::bench::reportFigure(figure, ratioOf(a, b), unit);
}

// Prints the ratios once, from the figures measured above.
void BM_LayoutRatios(benchmark::State& state) {
  for (auto _ : state) {
    // nothing to time: the ratios come from the runs above
  }
  static bool reported = false;  // once, also when repetitions run this again
  if (reported) return;
  reported = true;
  for (int v = 0; v < 2; ++v) {
    const std::string name = "layout_v" + n(v + 1) + "_1000_nodes_";
    // The size of the shared-picture text, rounded down to whole KiB, is printed with the first
    // ratio only, since the distinct-picture texts are longer.
    const size_t bytes = v == 0 ? layoutFiles().version1.size() : layoutFiles().version2.size();
    const std::string size = " (" + n(static_cast<int>(bytes / 1024)) + " KiB file)";
    // A build of 6 ms over a parse of 2 ms prints 3. Each v picks the same version on both sides,
    // so a ratio never mixes the two formats.
    reportRatio(name + "build_to_parse", g_build[v], g_parse[v], "x (target <= 4)" + size);
    reportRatio(name + "build_to_bare_rapidjson_parse", g_build[v], g_rawParse[v], "x");
    reportRatio(name + "load_distinct_pictures_warm_to_bare_rapidjson_parse", g_load[v][1],
                g_rawParseDistinct[v], "x (target <= 4)");
    reportRatio(name + "load_distinct_pictures_cold_to_bare_rapidjson_parse", g_load[v][0],
                g_rawParseDistinct[v], "x");
  }
}
// Has to stay below the benchmarks it draws on: they run in the order of registration, and the
// flag above lets the ratios be printed only once.
BENCHMARK(BM_LayoutRatios)->Iterations(1);

// ---------------------------------------------------------------- preloading

constexpr int kScenePictures = 24;
// Equal to the "size: 256,256" of the atlas pages written below, which use pictures of this size
// too.
constexpr int kPictureSize = 256;

void writeScene() {
  static const bool written = [] {
    // The 24 pictures are shared out without overlap: 0 to 7 in v1.json, 8 to 15 in v2.json and 16
    // to 23 in inner.json, which only v2.json names. All of them can be loaded only if the nested
    // layout was followed as well.
    for (int i = 0; i < kScenePictures; ++i) {
      writePicture("scene/p" + n(i) + ".png", kPictureSize, i);
    }
    std::string v1 = R"({"widgetTree": {"classname": "Panel", "options": {}, "children": [)";
    for (int i = 0; i < 8; ++i) {
      v1 += (i > 0 ? "," : "") + std::string(R"({"classname": "ImageView", "options":
          {"fileNameData": {"path": "scene/p)") +
            n(i) + R"(.png"}}, "children": []})";
    }
    // This property is itself JSON inside a JSON string, hence the escaped quotes. It is how the
    // version-1 layout names its skeleton and atlas.
    v1 += R"(, {"classname": "GVOssaView", "options": {"customProperty":
        "{\"JsonFile\": \"scene/dog.json\", \"AtlasFile\": \"scene/dog.atlas\"}"},
        "children": []}]}})";
    writeText("scene/v1.json", v1);
    // Writes the range from `from` up to but not including `to`, so neighbouring calls can share a
    // bound.
    auto sprites = [](int from, int to) {
      std::string out;
      for (int i = from; i < to; ++i) {
        out += (i > from ? "," : "") + std::string(R"({"ctype": "SpriteObjectData",
            "FileData": {"Path": "scene/p)") +
               n(i) + R"(.png"}})";
      }
      return out;
    };
    writeText("scene/inner.json", R"({"Content": {"Content": {"ObjectData": {"Children": [)" +
                                      sprites(16, 24) + "]}}}}");
    writeText("scene/v2.json", R"({"Content": {"Content": {"ObjectData": {"Children": [)" +
                                   sprites(8, 16) +
                                   R"(, {"ctype": "ProjectNodeObjectData", "FileData":
        {"Path": "scene/inner.json"}}, {"ctype": "GVOssaObjectData", "JsonFile":
        {"Path": "scene/cat.json"}}]}}}})");
    // Two skeletons of two atlas pages each (the shapes of tests/data/skeleton/dog).
    const std::string atlas =
        "\nPAGE.png\nsize: 256,256\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
        "body\n  rotate: false\n  xy: 0, 0\n  size: 128, 64\n  orig: 128, 64\n  offset: 0, 0\n"
        "  index: -1\n\nPAGE_head.png\nsize: 256,256\nformat: RGBA8888\n"
        "filter: Nearest,Nearest\nrepeat: none\nhead\n  rotate: false\n  xy: 0, 0\n"
        "  size: 64, 64\n  orig: 64, 64\n  offset: 0, 0\n  index: -1\n";
    std::string bones;
    // Gives 29 bones under the root, 30 in all. The head slot and the idle animation below refer
    // to b1, so at least that one must be made.
    for (int b = 1; b < 30; ++b) {
      bones += R"(, {"name": "b)" + n(b) + R"(", "parent": "root", "x": )" + n(b) + "}";
    }
    const std::string skeleton =
        R"({"skeleton": {"spine": "3.6.53"}, "bones": [{"name": "root"})" + bones +
        R"(], "slots": [{"name": "body", "bone": "root", "attachment": "body"},
        {"name": "head", "bone": "b1", "attachment": "head"}], "skins": {"default": {
        "body": {"body": {"width": 128, "height": 64}}, "head": {"head": {"width": 64,
        "height": 64}}}}, "animations": {"idle": {"bones": {"b1": {"rotate": [{"time": 0,
        "angle": 0}, {"time": 1, "angle": 30}]}}}}})";
    for (const std::string name : {"dog", "cat"}) {
      std::string text = atlas;
      // Searches from the start each time and ends because neither "dog" nor "cat" contains
      // "PAGE". The two page names become dog.png and dog_head.png, the files written a few lines
      // below.
      for (size_t at; (at = text.find("PAGE")) != std::string::npos;)
        text.replace(at, 4, name);
      writeText("scene/" + name + ".atlas", text);
      // Both animals share one skeleton text. Its attachments "body" and "head" carry the names of
      // the regions in the atlas.
      writeText("scene/" + name + ".json", skeleton);
      writePicture("scene/" + name + ".png", kPictureSize, 100);
      writePicture("scene/" + name + "_head.png", kPictureSize, 101);
    }
    engine::FileUtils::shared().purgeCachedEntries();
    return true;
  }();
  (void)written;
}

void clearLoaded() {
  // Pictures and skeletons have to go together, or the next iteration would find part of the scene
  // already loaded and measure less work.
  engine::TextureCache::shared().removeAllTextures();
  ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
}

// What the preloader does, all on the game thread: scan, load pictures, parse skeletons.
void loadOnGameThread(const std::string& layout) {
  // Follows nested layouts by calling itself, here from v2.json to inner.json. It keeps no list of
  // the layouts visited, so they must not contain each other. A layout that does not parse is
  // passed over, and the caller notices by the number of textures.
  std::unique_ptr<ZRJson> json = ZRJson::parseFile(layout);
  if (json == nullptr) return;
  PreloadJsonResourceInfo info;
  // The two formats are scanned by different readers, but both fill the same info, so the loading
  // below is common to them.
  if (ZRLayerJson::isJson1x(json.get())) {
    ZRLayerJson1x::collectResources(json.get(), layout, &info);
  } else {
    ZRLayerJson2x::collectResources(json.get(), &info);
  }
  for (const std::string& image : info.images)
    engine::TextureCache::shared().addImage(image);
  for (const auto& [skeleton, atlas] : info.skeletons) {
    // Parsing the skeleton and loading its atlas pages are two steps; both are done here so that
    // the pictures of the pages count as loading too.
    if (ZRSkeletonData* data =
            ZRSkeletonDataCache::getInstance()->addSkeletonData(skeleton, atlas)) {
      data->loadPages();
    }
  }
  for (const std::string& nested : info.nestedLayouts)
    loadOnGameThread(nested);
}

void BM_PreloadSceneWithWorkers(benchmark::State& state) {
  // Writes the files before the loop, so that only loading is timed.
  writeScene();
  ZRLayerJsonPreload* preload = ZRLayerJsonPreload::getInstance();
  for (auto _ : state) {
    state.PauseTiming();
    clearLoaded();
    engine::AutoreleasePool pool;
    state.ResumeTiming();
    // Lives in the loop body and is captured by reference. That holds because the wait below does
    // not end before the task count is back at zero.
    int done = 0;
    auto callback = [&done](const std::string&, void*) { ++done; };
    preload->asyncPreload("scene/v1.json", nullptr, callback);
    preload->asyncPreload("scene/v2.json", nullptr, callback);
    // v1.json names this skeleton too, so it is requested twice in one iteration. The game-thread
    // benchmark repeats the same overlap to keep the two comparable.
    preload->asyncPreloadOssa("scene/dog.json", "scene/dog.atlas", nullptr, callback);
    while (preload->getTaskCount() > 0)
      engine::Scheduler::shared().update(1.0f / 60.0f);
    // All three requests must have called back, and at least the 24 layout pictures must be there.
    // Pages of the skeletons' atlases can add to the count, so it is compared with less-than and
    // not for equality.
    if (done != 3 || engine::TextureCache::shared().getTextureCount() < kScenePictures) {
      state.SkipWithError("the scene did not preload");
      break;
    }
  }
}
// Real time, because the work is done by other threads: the processor time of this thread alone
// would leave it out.
BENCHMARK(BM_PreloadSceneWithWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();
const bool describedWorkers = whelpwise::bench::describeFigure(
    "BM_PreloadSceneWithWorkers", "preload_scene_request_to_callback_workers", "ms");

void BM_PreloadSceneOnGameThread(benchmark::State& state) {
  writeScene();
  for (auto _ : state) {
    state.PauseTiming();
    clearLoaded();
    engine::AutoreleasePool pool;
    state.ResumeTiming();
    // The same two layouts and one skeleton as in the benchmark with workers, loaded one after the
    // other, so the two figures differ by how the work is run and not by what is loaded.
    loadOnGameThread("scene/v1.json");
    loadOnGameThread("scene/v2.json");
    if (ZRSkeletonData* data = ZRSkeletonDataCache::getInstance()->addSkeletonData(
            "scene/dog.json", "scene/dog.atlas")) {
      data->loadPages();
    }
    // There are no callbacks to count here; the number of textures alone tells whether the scene
    // was loaded.
    if (engine::TextureCache::shared().getTextureCount() < kScenePictures) {
      state.SkipWithError("the scene did not load");
      break;
    }
  }
}
BENCHMARK(BM_PreloadSceneOnGameThread)->Unit(benchmark::kMillisecond)->UseRealTime();
const bool describedGameThread = whelpwise::bench::describeFigure(
    "BM_PreloadSceneOnGameThread", "preload_scene_on_game_thread", "ms");

}  // namespace
