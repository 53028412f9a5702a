// The room and babysitting levels' figures: each level's busiest frame, update and drawing,
// headless (the game thread's work up to the queued draw commands) and with EGL (drawn too),
// its background preload on cold caches, as the loading scene waits for it, and its building
// once that preload is done.
//   Room: every piece placed, the lamp's light on, the quilt dragged every frame, the toy
//   hopping and the pendant swinging again and again, the clouds drifting.
//   Babysitting: the cradle pushed, held and swinging in the 3D projection again and again,
//   the puppy rocking and shaking its head, the hint's finger running.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_game_setup.h"
#include "bench/bench_level_figures.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "game/levels/babysitting/p007_babysitting.h"
#include "game/levels/room/p003_room.h"

namespace {

using namespace engine;
using whelpwise::bench::TouchPhase;
using whelpwise::bench::touchView;

constexpr float kLevelFrame = 1.0f / 60.0f;

template <class Level>
Level* runLevel() {
  Director* director = Director::getInstance();
  Scene* scene = Level::createScene(nullptr);
  auto* level =
      scene != nullptr ? dynamic_cast<Level*>(scene->getChildren().front().get()) : nullptr;
  director->replaceScene(scene);
  for (int i = 0; i < 60; ++i)
    director->stepFrame(kLevelFrame);
  return level;
}

Vec2 middleOf(Node* node) {
  ZRBase* base = ZRBase::convertToZRBase(node);
  if (base == nullptr) return {};
  const Rect box = base->getContentRectInWorld();
  return {box.getMidX(), box.getMidY()};
}

// ---------------------------------------------------------------- the room

void roomFrames(benchmark::State& state) {
  P003_Room* room = runLevel<P003_Room>();
  if (room == nullptr || room->isUnplayable()) {
    state.SkipWithError("the room cannot be built");
    return;
  }
  for (int type = 1; type <= NurseryRoom::kKindCount; ++type) {
    RefPtr<P003Item> item = P003Item::create(P003Item::nameOf(type));
    room->doChangeByItem(item.get(), 2);
  }
  room->doLampClick(room->layoutNode(P003_Room::kLampArea), nullptr);
  Director* director = Director::getInstance();
  const Vec2 quilt = middleOf(room->layoutNode(P003_Room::kQuiltArea));
  ZRSprite* quiltPicture = room->getFurniture(NurseryRoom::kQuilt);
  int frame = 0;
  int quiltMoves = 0;
  float direction = 1.0f;
  for (auto _ : state) {
    // The quilt taken every second and pulled open, or pushed folded, a move every frame; let go,
    // it settles.
    const int phase = frame++ % 60;
    const float before = quiltPicture->getScaleY();
    if (phase == 0) {
      touchView(TouchPhase::Down, quilt);
      direction = quiltPicture->getScaleY() < 1.0f ? 1.0f : -1.0f;
    } else if (phase < 40) {
      touchView(TouchPhase::Move,
                quilt + Vec2{(phase % 2 == 0) ? 2.0f : -2.0f, direction * 3.0f * phase});
    } else if (phase == 40) {
      touchView(TouchPhase::Up, quilt + Vec2{0.0f, direction * 120.0f});
    }
    if (frame % 40 == 0) room->doToyClick(room->layoutNode(P003_Room::kToyArea), nullptr);
    if (frame % 150 == 0) room->doPendantClick(room->layoutNode(P003_Room::kPendantArea), nullptr);
    director->stepFrame(kLevelFrame);
    if (quiltPicture->getScaleY() != before) ++quiltMoves;
  }
  // The share of the frames the quilt changed in: the frames measured are the busy ones.
  state.counters["quilt_share"] = frame > 0 ? static_cast<double>(quiltMoves) / frame : 0.0;
  touchView(TouchPhase::Up, quilt);
  director->stepFrame(kLevelFrame);
  AutoreleasePool::current().drain();
}

void BM_RoomBusiestFrameHeadless(benchmark::State& state) {
  whelpwise::bench::busiestFramesHeadless(state, &roomFrames);
}
const bool kRoomHeadless = whelpwise::bench::describeFigure(
    "BM_RoomBusiestFrameHeadless", "room_busiest_frame_update_and_queue", "ms/frame");

void BM_RoomBusiestFrameEGL(benchmark::State& state) {
  whelpwise::bench::busiestFramesEGL(state, &roomFrames);
}
const bool kRoomEgl = whelpwise::bench::describeFigure("BM_RoomBusiestFrameEGL",
                                                       "room_busiest_frame_drawn_egl", "ms/frame");

// ---------------------------------------------------------------- the babysitting level

void babysittingFrames(benchmark::State& state) {
  P007_Babysitting* level = runLevel<P007_Babysitting>();
  if (level == nullptr || level->isUnplayable()) {
    state.SkipWithError("the babysitting level cannot be built");
    return;
  }
  Director* director = Director::getInstance();
  Node* bed = level->layoutNode(P007_Babysitting::kBedLayer);
  const Vec2 cradle = middleOf(level->layoutNode(P007_Babysitting::kBedArea));
  int frame = 0;
  int tilted = 0;
  for (auto _ : state) {
    // A push every 1.5 s: pressed, pushed up past the tilt, let go to swing.
    const int phase = frame++ % 90;
    if (phase == 0) touchView(TouchPhase::Down, cradle);
    if (phase > 0 && phase <= 10)
      touchView(TouchPhase::Move, cradle + Vec2{0.0f, 15.0f * static_cast<float>(phase)});
    if (phase == 14) touchView(TouchPhase::Up, cradle + Vec2{0.0f, 150.0f});
    director->stepFrame(kLevelFrame);
    if (bed->getRotation3D().x != 0.0f) ++tilted;
  }
  // The share of the frames the cradle was tilted in: the frames measured are the busy ones.
  state.counters["tilted_share"] = frame > 0 ? static_cast<double>(tilted) / frame : 0.0;
  AutoreleasePool::current().drain();
}

void BM_BabysittingBusiestFrameHeadless(benchmark::State& state) {
  whelpwise::bench::busiestFramesHeadless(state, &babysittingFrames);
}
const bool kBabysittingHeadless = whelpwise::bench::describeFigure(
    "BM_BabysittingBusiestFrameHeadless", "babysitting_busiest_frame_update_and_queue", "ms/frame");

void BM_BabysittingBusiestFrameEGL(benchmark::State& state) {
  whelpwise::bench::busiestFramesEGL(state, &babysittingFrames);
}
const bool kBabysittingEgl = whelpwise::bench::describeFigure(
    "BM_BabysittingBusiestFrameEGL", "babysitting_busiest_frame_drawn_egl", "ms/frame");

// The drawn frames first: the EGL view is made once per process, and the headless set-up that
// the others start from replaces it.
BENCHMARK(BM_RoomBusiestFrameEGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BabysittingBusiestFrameEGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomBusiestFrameHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BabysittingBusiestFrameHeadless)->Unit(benchmark::kMillisecond);

// The preloads on cold caches and the buildings.
const bool kRoomLoading = whelpwise::bench::registerLoadingBenchmarks(
    "Room", "room", &P003_Room::asyncLoadSceneResource, &P003_Room::createScene);
const bool kBabysittingLoading = whelpwise::bench::registerLoadingBenchmarks(
    "Babysitting", "babysitting", &P007_Babysitting::asyncLoadSceneResource,
    &P007_Babysitting::createScene);

}  // namespace
