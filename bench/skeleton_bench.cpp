// The skeleton runtime's figures: 100 skeletons of 40 bones and 30 region slots each, every
// one cross-fading between two animations (the mix stays in progress for the whole run):
// the cost of a frame's update (animation state, pose, world transforms), also with 10 IK
// and 5 path constraints in each skeleton, and of its drawing (triangles built and queued in
// the renderer; and, when GL is there, also drawn by it).
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/render/gl.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/skeleton/skeleton_node.h"

namespace {

using namespace engine;
using namespace engine::skeleton;

constexpr int kSkeletons = 100;
constexpr int kBones = 40;
constexpr int kSlots = 30;

std::string number(float v) {
  return std::to_string(v);
}
std::string number(int v) {
  return std::to_string(v);
}

// Appends the pieces (kept as appends: GCC 12 warns falsely about "literal" + string at -O3).
void add(std::string* out, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces)
    out->append(piece);
}

constexpr int kIkConstraints = 10;
constexpr int kPathConstraints = 5;

// Bone b<i>'s parent is b<(i - 1) / 3>: b1-b3 under b0, b4-b12 under those, the leaves
// b13-b39 three under each of b4-b12. Nine two-bone IK chains (b<4+k>, b<13+3k>) reach for a
// leaf of another branch, one single bone (b1) for b39; five path constraints on paths of
// slots on b0 place three leaves each that no IK moves. No constraint reads what it moves.
void addConstraints(std::string* json) {
  json->append(R"(, "ik": [)");
  for (int k = 0; k < kIkConstraints; ++k) {
    std::string bones = k < 9 ? R"("b)" + number(4 + k) + R"(", "b)" + number(13 + 3 * k) + "\""
                              : std::string(R"("b1")");
    int target = k < 9 ? 13 + (3 * k + 13) % 27 : 39;
    add(json, {k > 0 ? ", " : "", R"({"name": "ik)", number(k), R"(", "order": )", number(k),
               R"(, "bones": [)", bones, R"(], "target": "b)", number(target),
               R"(", "mix": 0.8, "softness": 5})"});
  }
  const int pathBones[kPathConstraints][3] = {
      {14, 15, 17}, {20, 21, 23}, {26, 27, 29}, {32, 33, 35}, {18, 24, 30}};
  json->append(R"(], "path": [)");
  for (int m = 0; m < kPathConstraints; ++m) {
    add(json, {m > 0 ? ", " : "", R"({"name": "path)", number(m), R"(", "order": )", number(10 + m),
               R"(, "bones": ["b)", number(pathBones[m][0]), R"(", "b)", number(pathBones[m][1]),
               R"(", "b)", number(pathBones[m][2]), R"("], "target": "p)", number(m),
               R"(", "position": 0.1, "spacing": 5,
               "rotateMode": "chain"})"});
  }
  json->append("]");
}

// Three points a path: (0, y), (100, y + 50), (200, y), each with its handles 30 either side.
std::string pathAttachment(int m) {
  float y = static_cast<float>(m * 40);
  std::string vertices;
  const float points[3][2] = {{0, y}, {100, y + 50}, {200, y}};
  for (const auto& p : points) {
    add(&vertices, {vertices.empty() ? "" : ", ", number(p[0] - 30), ", ", number(p[1]), ", ",
                    number(p[0]), ", ", number(p[1]), ", ", number(p[0] + 30), ", ", number(p[1])});
  }
  return R"({"type": "path", "vertexCount": 9, "vertices": [)" + vertices + "]}";
}

// 40 bones in a tree three wide, 30 region slots on the outer bones, and two animations that
// key every bone's rotation, position and scale (beziers on some keys) and a third of the
// slots' colours; with `constrained`, the constraints above and their path slots.
std::string skeletonJson(bool constrained) {
  std::string json = R"({"skeleton": {"spine": "3.6.53"}, "bones": [{"name": "b0"})";
  for (int i = 1; i < kBones; ++i) {
    add(&json, {R"(, {"name": "b)", number(i), R"(", "parent": "b)", number((i - 1) / 3),
                R"(", "x": 20, "rotation": )", number((i * 37) % 360), "}"});
  }
  json += R"(], "slots": [)";
  for (int s = 0; s < kSlots; ++s) {
    add(&json, {s > 0 ? ", " : "", R"({"name": "s)", number(s), R"(", "bone": "b)",
                number(kBones - kSlots + s), R"(", "attachment": "r)", number(s), "\"}"});
  }
  for (int m = 0; constrained && m < kPathConstraints; ++m)
    add(&json,
        {R"(, {"name": "p)", number(m), R"(", "bone": "b0", "attachment": "p)", number(m), "\"}"});
  json += R"(], "skins": {"default": {)";
  for (int s = 0; s < kSlots; ++s) {
    add(&json, {s > 0 ? ", " : "", R"("s)", number(s), R"(": {"r)", number(s),
                R"(": {"x": 10, "width": 32, "height": 32}})"});
  }
  for (int m = 0; constrained && m < kPathConstraints; ++m)
    add(&json, {R"(, "p)", number(m), R"(": {"p)", number(m), R"(": )", pathAttachment(m), "}"});
  json += "}}";
  if (constrained) addConstraints(&json);
  json += R"(, "animations": {)";
  for (int a = 0; a < 2; ++a) {
    float duration = a == 0 ? 1.0f : 0.8f;
    std::string half = number(duration / 2), end = number(duration);
    add(&json, {a > 0 ? ", " : "", a == 0 ? R"("walk": {"bones": {)" : R"("run": {"bones": {)"});
    for (int i = 1; i < kBones; ++i) {
      std::string amount = number(static_cast<float>((i % 7) * 5 + a * 10));
      add(&json, {i > 1 ? ", " : "", R"("b)", number(i),
                  R"(": {"rotate": [{"time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1]}, )",
                  R"({"time": )", half, R"(, "angle": )", amount, R"(}, {"time": )", end,
                  R"(, "angle": 0}], "translate": [{"time": 0}, {"time": )", end,
                  R"(, "x": 3, "y": -2}], "scale": [{"time": 0}, {"time": )", half,
                  R"(, "x": 1.1, "y": 0.9, "curve": "stepped"}, {"time": )", end, "}]}"});
    }
    json += R"(}, "slots": {)";
    for (int s = 0; s < kSlots; s += 3) {
      add(&json, {s > 0 ? ", " : "", R"("s)", number(s),
                  R"(": {"color": [{"time": 0, "color": "ffffffff"}, {"time": )", end,
                  R"(, "color": "ff8080c0"}]})"});
    }
    json += "}}";
  }
  json += "}}";
  return json;
}

// One page of 8 x 8 cells of 32 x 32; region r<i> is cell i.
std::shared_ptr<Atlas> atlas() {
  std::string text = "\nbench.png\nsize: 256, 256\nformat: RGBA8888\nfilter: Linear,Linear\n";
  for (int s = 0; s < kSlots; ++s) {
    add(&text, {"r", number(s), "\n  xy: ", number((s % 8) * 32), ", ", number((s / 8) * 32),
                "\n  size: 32, 32\n"});
  }
  std::shared_ptr<Atlas> result = Atlas::parse(text, "bench.atlas", "");
  RefPtr<Texture2D> texture = Texture2D::create();
  std::vector<uint8_t> pixels(256 * 256 * 4, 200);
  texture->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, 256, 256, true);
  result->loadPages([texture](const std::string&, const std::string&) {
    return PageTexture{texture, 256, 256};
  });
  return result;
}

// The 100 nodes, spread over the screen, each mixing from "walk" to "run".
std::vector<RefPtr<SkeletonNode>> makeSkeletons(bool constrained = false) {
  setLogSink([](LogLevel, std::string_view, std::string_view) {});
  SkeletonJson reader(atlas());
  std::shared_ptr<SkeletonData> data =
      reader.readSkeletonData(skeletonJson(constrained), "bench.json");
  setLogSink(nullptr);
  std::vector<RefPtr<SkeletonNode>> nodes;
  if (!data) return nodes;
  if (constrained && (data->getIkConstraints().size() != kIkConstraints ||
                      data->getPathConstraints().size() != kPathConstraints))
    return nodes;
  for (int i = 0; i < kSkeletons; ++i) {
    RefPtr<SkeletonNode> node = SkeletonNode::createWithData(data);
    node->setPosition(static_cast<float>(100 + (i % 10) * 120),
                      static_cast<float>(80 + (i / 10) * 65));
    node->setScale(0.4f);
    node->setMix("walk", "run", 1e6f);  // so that the mix is in progress all through the run
    node->setAnimation(0, "walk", true);
    node->update(0.1f + 0.01f * static_cast<float>(i));
    node->setAnimation(0, "run", true);
    node->update(1.0f / 60.0f);
    nodes.push_back(node);
  }
  return nodes;
}

// A frame's update of the 100 nodes, timed.
void updateEveryFrame(benchmark::State& state, bool constrained) {
  AutoreleasePool pool;
  std::vector<RefPtr<SkeletonNode>> nodes = makeSkeletons(constrained);
  if (nodes.empty() || nodes[0]->getCurrent(0)->getMixingFrom() == nullptr) {
    state.SkipWithError("the benchmark skeleton did not load");
    return;
  }
  for (auto _ : state) {
    for (auto& node : nodes)
      node->update(1.0f / 60.0f);
  }
  benchmark::DoNotOptimize(nodes[0]->getSkeleton().getBones()[kBones - 1].getWorldX());
}

void BM_SkeletonUpdate100Mixing(benchmark::State& state) {
  updateEveryFrame(state, false);
}
BENCHMARK(BM_SkeletonUpdate100Mixing)->Unit(benchmark::kMillisecond);
const bool describedUpdate = whelpwise::bench::describeFigure(
    "BM_SkeletonUpdate100Mixing", "skeleton_update_100x40_bones_mixing", "ms/frame");

void BM_SkeletonUpdate100MixingConstrained(benchmark::State& state) {
  updateEveryFrame(state, true);
}
BENCHMARK(BM_SkeletonUpdate100MixingConstrained)->Unit(benchmark::kMillisecond);
const bool describedConstrained =
    whelpwise::bench::describeFigure("BM_SkeletonUpdate100MixingConstrained",
                                     "skeleton_update_100x40_bones_10ik_5path_mixing", "ms/frame");

bool setUpGL() {
  return whelpwise::bench::setUpHeadlessGL();
}

void BM_SkeletonDraw100Queue(benchmark::State& state) {
  AutoreleasePool pool;
  std::vector<RefPtr<SkeletonNode>> nodes = makeSkeletons();
  if (nodes.empty()) {
    state.SkipWithError("the benchmark skeleton did not load");
    return;
  }
  Renderer renderer;  // queueing needs no GL
  for (auto _ : state) {
    for (auto& node : nodes)
      node->visit(&renderer, Mat4::identity(), 0);
    benchmark::DoNotOptimize(renderer.getQueuedCommandCount());
    renderer.clearQueue();
  }
}
BENCHMARK(BM_SkeletonDraw100Queue)->Unit(benchmark::kMillisecond);
const bool describedQueue = whelpwise::bench::describeFigure(
    "BM_SkeletonDraw100Queue", "skeleton_draw_100x30_slots_queued", "ms/frame");

void BM_SkeletonDraw100GL(benchmark::State& state) {
  if (!setUpGL()) {
    state.SkipWithError("EGL surfaceless is not available");
    return;
  }
  AutoreleasePool pool;
  std::vector<RefPtr<SkeletonNode>> nodes = makeSkeletons();
  if (nodes.empty()) {
    state.SkipWithError("the benchmark skeleton did not load");
    return;
  }
  Renderer& renderer = Renderer::shared();
  unsigned drawCalls = 0;
  for (auto _ : state) {
    for (auto& node : nodes)
      node->visit(&renderer, Mat4::identity(), 0);
    renderer.renderFrame();
    glFinish();
    drawCalls = renderer.getDrawCallsLastFrame();
  }
  static bool reported = false;  // the function runs more than once while timing settles
  if (!reported && drawCalls > 0) {
    reported = true;
    whelpwise::bench::reportFigure("skeleton_draw_100x30_slots_draw_calls", drawCalls,
                                   "draw calls/frame");
  }
}
BENCHMARK(BM_SkeletonDraw100GL)->Unit(benchmark::kMillisecond);
const bool describedGL = whelpwise::bench::describeFigure(
    "BM_SkeletonDraw100GL", "skeleton_draw_100x30_slots_gl_software_rasteriser", "ms/frame");

}  // namespace
