// The bath level's figures: its busiest frame (the dog covered in foam, the cream still
// squeezing bubbles into a full tub, loose bubbles rising and the toys afloat in the physics
// world), update and drawing, headless (the game thread's work up to the queued draw commands)
// and with EGL (drawn too); its background preload on cold caches, as the loading scene waits
// for it; and building it once that preload is done.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_game_setup.h"
#include "bench/bench_level_figures.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "game/levels/bath_room/p006_bath_room.h"

namespace {

using L = P006_BathRoom;
using whelpwise::bench::TouchPhase;
using whelpwise::bench::touchView;
constexpr float kFrame = 1.0f / 60.0f;
/// Foam on her at the moment: nearly as much as the soap makes.
constexpr int kFoams = 360;

void stepSeconds(float seconds) {
  for (float t = 0.0f; t < seconds; t += kFrame)
    engine::Director::getInstance()->stepFrame(kFrame);
}

/// A new level on the stage: her patches foamed over, the cream held over its spot squeezing
/// and the loose bubbles rising; null when it did not get there (the reason in `why`). The
/// finger stays down on the cream.
L* foamyTub(std::string* why) {
  engine::Scene* scene = L::createScene(nullptr);
  L* level = scene != nullptr ? dynamic_cast<L*>(scene->getChildren().front().get()) : nullptr;
  if (level == nullptr) {
    *why = "the level could not be built";
    return nullptr;
  }
  engine::Director::getInstance()->replaceScene(scene);
  stepSeconds(0.5f);
  const auto& dirts = level->getDirts().anchors();
  for (int i = 0;
       !dirts.empty() && static_cast<int>(level->getFoams().size()) < kFoams && i < 8 * kFoams; ++i)
    level->addBubbles(dirts[static_cast<size_t>(i) % dirts.size()].get());
  stepSeconds(0.5f);
  // The cream picked up and held over its spot: it goes on squeezing for its whole repeat.
  ZRSprite* cream = level->getTool(L::kTagCream);
  const engine::Vec2 at = PBase::getWorldPosition(cream);
  touchView(TouchPhase::Down, at);
  stepSeconds(0.15f);
  const engine::Vec2 grip = PBase::getWorldPosition(cream) - at;
  const engine::Vec2 spot = PBase::getWorldPosition(level->getCreamDot()) - grip;
  for (int i = 1; i <= 12; ++i) {
    touchView(TouchPhase::Move, at + (spot - at) * (static_cast<float>(i) / 12.0f));
    stepSeconds(kFrame);
  }
  touchView(TouchPhase::Move, spot + engine::Vec2{1.0f, 0.0f});
  // Long enough for more than 20 bubbles (some squeezes land too near another) and the first
  // loose ones rising; the squeeze goes on for 12 s.
  stepSeconds(5.0f);
  if (level->isBubblesRiseOff() || static_cast<int>(level->getFoams().size()) < kFoams / 2) {
    *why = "the level did not get to the moment (" + std::to_string(level->getFoams().size()) +
           " foams, " + std::to_string(level->getBubbles().size()) + " bubbles)";
    return nullptr;
  }
  return level;
}

void busyFrames(benchmark::State& state) {
  std::string why;
  if (foamyTub(&why) == nullptr) {
    state.SkipWithError(why.c_str());
    return;
  }
  engine::Director* director = engine::Director::getInstance();
  for (auto _ : state)
    director->stepFrame(kFrame);
  touchView(TouchPhase::Up, {0.0f, 0.0f});
  director->stepFrame(kFrame);
  engine::AutoreleasePool::current().drain();
}

void BM_BathRoomBusiestFrameHeadless(benchmark::State& state) {
  whelpwise::bench::busiestFramesHeadless(state, &busyFrames);
}
BENCHMARK(BM_BathRoomBusiestFrameHeadless)->Unit(benchmark::kMillisecond);
const bool kHeadlessFigure = whelpwise::bench::describeFigure(
    "BM_BathRoomBusiestFrameHeadless", "bath_room_busiest_frame_update_and_queue", "ms/frame");

void BM_BathRoomBusiestFrameEGL(benchmark::State& state) {
  whelpwise::bench::busiestFramesEGL(state, &busyFrames);
}
BENCHMARK(BM_BathRoomBusiestFrameEGL)->Unit(benchmark::kMillisecond);
const bool kEglFigure = whelpwise::bench::describeFigure(
    "BM_BathRoomBusiestFrameEGL", "bath_room_busiest_frame_drawn_egl", "ms/frame");

const bool kLoadingFigures = whelpwise::bench::registerLoadingBenchmarks(
    "BathRoom", "bath_room", &L::asyncLoadSceneResource, &L::createScene);

}  // namespace
