// The operation level's figures: its busiest frames, update and drawing, headless (the game
// thread's work up to the queued draw commands) and with EGL (drawn too): the microscope steered
// over its field of bobbing cells behind its round stencil, on top of the whole clinic; and the
// disinfectant spraying over the dog (the mist, the sprayer's skeleton and the bug spots' crawl
// with the dog's animation and the bone-bound patches). Then its background preload on cold
// caches, as the loading scene waits for it, and building it once that preload is done.
#include <benchmark/benchmark.h>

#include "bench/bench_game_setup.h"
#include "bench/bench_level_figures.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "game/levels/operation/p004_operation.h"
#include "game/levels/operation/p004_operation_blood_check.h"

namespace {

using namespace engine;
using whelpwise::bench::TouchPhase;
using whelpwise::bench::touchView;

constexpr float kFrame = 1.0f / 60.0f;

/// The level running, its entrance over.
P004_Operation* runLevel() {
  Director* director = Director::getInstance();
  Scene* scene = P004_Operation::createScene(nullptr);
  auto* level = dynamic_cast<P004_Operation*>(scene->getChildren().front().get());
  director->replaceScene(scene);
  for (int i = 0; i < 30; ++i)
    director->stepFrame(kFrame);
  return level;
}

/// Frames of the microscope's view steered to and fro across its field over the clinic.
void microscopeFrames(benchmark::State& state) {
  if (runLevel() == nullptr) {
    state.SkipWithError("the level cannot be built");
    return;
  }
  P004_Operation_bloodCheck* check = P004_Operation_bloodCheck::showBloodCheck();
  if (check == nullptr) {
    state.SkipWithError("the microscope cannot open");
    return;
  }
  Director* director = Director::getInstance();
  for (int i = 0; i < 60; ++i)
    director->stepFrame(kFrame);
  int frame = 0;
  for (auto _ : state) {
    // Held one way for two seconds, then the other: the view crosses the field and the cells'
    // finds stop it only until the next move of the stick.
    check->joyStickControl((frame++ / 120) % 2 == 0 ? Vec2{0.8f, 0.6f} : Vec2{-0.8f, -0.6f});
    director->stepFrame(kFrame);
  }
  check->close();
  for (int i = 0; i < 60; ++i)
    director->stepFrame(kFrame);
  AutoreleasePool::current().drain();
}

/// Frames of the disinfectant sprayed over the dog, high enough that no bug spot is cleared.
void sprayFrames(benchmark::State& state) {
  P004_Operation* level = runLevel();
  if (level == nullptr) {
    state.SkipWithError("the level cannot be built");
    return;
  }
  ZRSprite* spray = level->getTool(P004_Operation::kTagDisinfectant);
  Director* director = Director::getInstance();
  Vec2 finger = PBase::getWorldPosition(spray);
  touchView(TouchPhase::Down, finger);
  for (int i = 0; i < 10; ++i)
    director->stepFrame(kFrame);
  const Vec2 grip = PBase::getWorldPosition(spray) - finger;
  const Vec2 over = PBase::getWorldPosition(level->getDog()) + Vec2{60.0f, 460.0f};
  for (int i = 1; i <= 20; ++i) {
    touchView(TouchPhase::Move, finger + (over - grip - finger) * (static_cast<float>(i) / 20.0f));
    director->stepFrame(kFrame);
  }
  finger = over - grip;
  if (!level->isSpraying() || level->getSprayedCount() > 0) {
    state.SkipWithError("the spray is not on over the dog");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    finger.x += (frame++ % 2 == 0) ? 3.0f : -3.0f;
    touchView(TouchPhase::Move, finger);
    director->stepFrame(kFrame);
  }
  touchView(TouchPhase::Up, finger);
  director->stepFrame(kFrame);
  AutoreleasePool::current().drain();
}

template <void (*Frames)(benchmark::State&)>
void BM_OperationFrameHeadless(benchmark::State& state) {
  whelpwise::bench::busiestFramesHeadless(state, Frames);
}

template <void (*Frames)(benchmark::State&)>
void BM_OperationFrameEGL(benchmark::State& state) {
  whelpwise::bench::busiestFramesEGL(state, Frames);
}

BENCHMARK(BM_OperationFrameHeadless<microscopeFrames>)
    ->Name("BM_OperationMicroscopeFrameHeadless")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OperationFrameHeadless<sprayFrames>)
    ->Name("BM_OperationSprayFrameHeadless")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OperationFrameEGL<microscopeFrames>)
    ->Name("BM_OperationMicroscopeFrameEGL")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OperationFrameEGL<sprayFrames>)
    ->Name("BM_OperationSprayFrameEGL")
    ->Unit(benchmark::kMillisecond);
const bool kFigures[] = {
    whelpwise::bench::describeFigure("BM_OperationMicroscopeFrameHeadless",
                                     "operation_microscope_frame_update_and_queue", "ms/frame"),
    whelpwise::bench::describeFigure("BM_OperationSprayFrameHeadless",
                                     "operation_spray_frame_update_and_queue", "ms/frame"),
    whelpwise::bench::describeFigure("BM_OperationMicroscopeFrameEGL",
                                     "operation_microscope_frame_drawn_egl", "ms/frame"),
    whelpwise::bench::describeFigure("BM_OperationSprayFrameEGL", "operation_spray_frame_drawn_egl",
                                     "ms/frame"),
};

const bool kLoadingFigures = whelpwise::bench::registerLoadingBenchmarks(
    "Operation", "operation", &P004_Operation::asyncLoadSceneResource,
    &P004_Operation::createScene);

}  // namespace
