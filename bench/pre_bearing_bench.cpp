// The pre-bearing level's figures: its busiest frame (the comb stroked over a tuft of her hair,
// a burst of hair particles every accepted stroke, the dog's animation with every swelling,
// patch and tuft bound to her bones, the cloth's grey shader), update and drawing, headless (the
// game thread's work up to the queued draw commands) and with EGL (drawn too); its background
// preload on cold caches, as the loading scene waits for it; and building it once that preload
// is done.
#include <benchmark/benchmark.h>

#include "bench/bench_game_setup.h"
#include "bench/bench_level_figures.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "game/levels/pre_bearing/p005_pre_bearing.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

using whelpwise::bench::TouchPhase;
using whelpwise::bench::touchView;

/// The level running past her entrance with the comb held on a tuft. Returns the finger's place.
Vec2 holdTheCombOnATuft(P005_PreBearing** out, ZRSprite** tuftOut) {
  Director* director = Director::getInstance();
  Scene* scene = P005_PreBearing::createScene(nullptr);
  auto* level = dynamic_cast<P005_PreBearing*>(scene->getChildren().front().get());
  director->replaceScene(scene);
  // Her entrance: lifted in, the light on, the lights up.
  for (int i = 0; i < 300; ++i)
    director->stepFrame(kFrame);
  ZRSprite* comb = level->getTool(P005_PreBearing::kTagComb);
  if (comb == nullptr || level->getTufts().empty()) return {};
  ZRSprite* tuft = level->getTufts().anchors().front().get();
  Vec2 finger = PBase::getWorldPosition(comb);
  touchView(TouchPhase::Down, finger);
  for (int i = 0; i < 10; ++i)
    director->stepFrame(kFrame);
  const Vec2 grip = PBase::getWorldPosition(comb) - finger;
  for (int i = 0; i < 12; ++i) {
    const Vec2 target = PBase::getWorldPosition(tuft) - P005_PreBearing::kCombTeeth - grip;
    finger = finger + (target - finger) * 0.5f;
    touchView(TouchPhase::Move, finger);
    director->stepFrame(kFrame);
  }
  // A few strokes over it.
  for (int i = 0; i < 12; ++i) {
    finger.x += (i % 2 == 0) ? 2.0f : -2.0f;
    touchView(TouchPhase::Move, finger);
    director->stepFrame(kFrame);
  }
  *out = level;
  *tuftOut = tuft;
  return finger;
}

/// One frame of the comb stroking the tuft; the tuft is kept at its first strokes, so that it
/// never goes and a stroke a tenth of a second (the game's clock, not the frame's) makes a burst
/// of hair.
void busyFrames(benchmark::State& state) {
  P005_PreBearing* level = nullptr;
  ZRSprite* tuft = nullptr;
  Vec2 finger = holdTheCombOnATuft(&level, &tuft);
  if (level == nullptr || !level->isLightsUp()) {
    state.SkipWithError("the level is not past her entrance");
    return;
  }
  if (!level->getTufts().contains(tuft) ||
      level->getToolInHand() != level->getTool(P005_PreBearing::kTagComb)) {
    state.SkipWithError("the comb is not held on a tuft");
    return;
  }
  Director* director = Director::getInstance();
  int frame = 0;
  for (auto _ : state) {
    finger.x += (frame++ % 2 == 0) ? 2.0f : -2.0f;
    touchView(TouchPhase::Move, finger);
    tuft->setUserTag(P005_PreBearing::kTuftStroke);
    director->stepFrame(kFrame);
  }
  touchView(TouchPhase::Up, finger);
  director->stepFrame(kFrame);
  AutoreleasePool::current().drain();
}

void BM_PreBearingBusiestFrameHeadless(benchmark::State& state) {
  whelpwise::bench::busiestFramesHeadless(state, &busyFrames);
}
BENCHMARK(BM_PreBearingBusiestFrameHeadless)->Unit(benchmark::kMillisecond);
const bool kHeadlessFigure = whelpwise::bench::describeFigure(
    "BM_PreBearingBusiestFrameHeadless", "pre_bearing_busiest_frame_update_and_queue", "ms/frame");

void BM_PreBearingBusiestFrameEGL(benchmark::State& state) {
  whelpwise::bench::busiestFramesEGL(state, &busyFrames);
}
BENCHMARK(BM_PreBearingBusiestFrameEGL)->Unit(benchmark::kMillisecond);
const bool kEglFigure = whelpwise::bench::describeFigure(
    "BM_PreBearingBusiestFrameEGL", "pre_bearing_busiest_frame_drawn_egl", "ms/frame");

const bool kLoadingFigures = whelpwise::bench::registerLoadingBenchmarks(
    "PreBearing", "pre_bearing", &P005_PreBearing::asyncLoadSceneResource,
    &P005_PreBearing::createScene);

}  // namespace
