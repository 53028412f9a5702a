// A layer of 500 ZRSprite children with press effects: one touch began, moved and ended on
// the topmost one, through the view and the real dispatcher (press effect on, a click, the
// effect off).
#include <benchmark/benchmark.h>

#include "bench/bench_setup.h"
#include "bench/figures.h"

#include "engine/base/autorelease_pool.h"
#include "engine/platform/director.h"
#include "engine/platform/view.h"
#include "engine/scene/scene.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"

namespace {

using namespace engine;

void BM_ZRSpriteLayerTouch500(benchmark::State& state) {
  AutoreleasePool pool;
  Director* director = Director::getInstance();
  RefPtr<Scene> scene = whelpwise::bench::runHeadlessScene();
  View* view = director->getView();

  ZRLayer* layer = ZRLayer::create();
  scene->addChild(layer);
  int clicks = 0;
  ZRSprite* topmost = nullptr;
  for (int i = 0; i < 500; ++i) {
    ZRSprite* sprite = ZRSprite::create();
    sprite->setContentSize({60, 40});
    // A grid of overlapping cells: the last one added is drawn on top.
    sprite->setPosition(40.0f + static_cast<float>(i % 25) * 50.0f,
                        40.0f + static_cast<float>(i / 25) * 35.0f);
    sprite->setOnClick([&clicks](Node*, ZRTouchEvent*) { ++clicks; });
    layer->addChild(sprite);
    topmost = sprite;
  }
  director->stepFrame(1.0f / 60.0f);

  Vec2 at = view->designToFrame(topmost->getPosition());
  intptr_t id = 0;
  float x = at.x, y = at.y, movedX = at.x + 3.0f;
  for (auto _ : state) {
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesMove(1, &id, &movedX, &y);
    view->handleTouchesEnd(1, &id, &movedX, &y);
  }
  if (clicks != static_cast<int>(state.iterations())) state.SkipWithError("a touch did not click");
  director->reset();
}
BENCHMARK(BM_ZRSpriteLayerTouch500)->Unit(benchmark::kMicrosecond);
const bool described = whelpwise::bench::describeFigure(
    "BM_ZRSpriteLayerTouch500", "zrsprite_layer_500_touch_topmost", "us per began+moved+ended");

}  // namespace
