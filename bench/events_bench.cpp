// Touch dispatch through 1,000 scene-graph listeners: one began + ended pair
// that every listener is asked about (only the bottom node claims it), in a still
// scene and in one where an unrelated node moves before every touch (as something
// always moves in a playing scene).
#include <benchmark/benchmark.h>

#include "bench/bench_setup.h"
#include "bench/figures.h"

#include "engine/base/autorelease_pool.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/touch.h"
#include "engine/platform/director.h"
#include "engine/platform/view.h"

namespace {

using namespace engine;

void dispatchThrough1000Listeners(benchmark::State& state, bool withMovingNode) {
  AutoreleasePool pool;
  Director* director = Director::getInstance();
  RefPtr<Scene> scene = whelpwise::bench::runHeadlessScene();
  View* view = director->getView();
  for (int i = 0; i < 1000; ++i) {
    Node* node = Node::create();
    node->setContentSize({40, 40});
    node->setPosition(static_cast<float>(i % 30) * 45.0f, static_cast<float>(i / 30) * 20.0f);
    scene->addChild(node);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [node](Touch* t, Event*) {
      return Rect(0, 0, 40, 40).containsPoint(node->convertToNodeSpace(t->getLocation()));
    };
    listener->onTouchEnded = [](Touch*, Event*) {};
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(listener, node);
  }
  Node* moving = Node::create();
  scene->addChild(moving);
  director->stepFrame(1.0f / 60.0f);
  intptr_t id = 0;
  float x = 10, y = 768 - 10;  // frame pixels: the bottom-left node, drawn first
  float step = 0.0f;
  for (auto _ : state) {
    if (withMovingNode) moving->setPosition(step, step);
    step += 1.0f;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
  }
  director->reset();
}

void BM_TouchDispatch1000Listeners(benchmark::State& state) {
  dispatchThrough1000Listeners(state, false);
}
BENCHMARK(BM_TouchDispatch1000Listeners)->Unit(benchmark::kMicrosecond);
const bool described = whelpwise::bench::describeFigure(
    "BM_TouchDispatch1000Listeners", "touch_dispatch_1000_listeners", "us per began+ended pair");

void BM_TouchDispatch1000ListenersOneNodeMoving(benchmark::State& state) {
  dispatchThrough1000Listeners(state, true);
}
BENCHMARK(BM_TouchDispatch1000ListenersOneNodeMoving)->Unit(benchmark::kMicrosecond);
const bool describedMoving = whelpwise::bench::describeFigure(
    "BM_TouchDispatch1000ListenersOneNodeMoving", "touch_dispatch_1000_listeners_one_node_moving",
    "us per began+ended pair (target <= 15)");

}  // namespace
