// One frame of actions on 10,000 nodes (children of one root), each running a
// forever-repeating sequence of move, scale and fade actions; and the same frame with the
// visit that follows every update, which pays for the transforms the actions dirtied.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/figures.h"

#include "engine/actions/actions.h"
#include "engine/base/autorelease_pool.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// The sequence each node runs; `d` staggers the nodes so they sit at different points.
FiniteTimeAction* plainLoop(float d) {
  return Sequence::create(MoveBy::create(d, {30.0f, 10.0f}), ScaleTo::create(d, 1.5f),
                          FadeTo::create(d, 80), MoveBy::create(d, {-30.0f, -10.0f}),
                          ScaleTo::create(d, 1.0f), FadeTo::create(d, 255));
}

// The same with the composites the game also uses inside loops: spawn, easing, a call.
FiniteTimeAction* richLoop(float d) {
  return Sequence::create(
      EaseSineInOut::create(MoveBy::create(d, {30.0f, 10.0f})), ScaleTo::create(d, 1.5f),
      FadeTo::create(d, 80),
      Spawn::create(MoveBy::create(d, {-30.0f, -10.0f}), ScaleTo::create(d, 1.0f)),
      EaseQuadOut::create(FadeTo::create(d, 255)), CallFunc::create([] {}));
}

enum class Frame { UpdateOnly, UpdateAndVisit };

void runFrames(benchmark::State& state, FiniteTimeAction* (*loop)(float),
               Frame frame = Frame::UpdateOnly) {
  AutoreleasePool pool;
  const int nodes = static_cast<int>(state.range(0));
  RefPtr<Scene> root = Scene::create();
  root->onEnter();
  for (int i = 0; i < nodes; ++i) {
    Node* node = Node::create();
    node->setPosition(static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 7.0f);
    root->addChild(node);
    node->runAction(RepeatForever::create(loop(0.25f + static_cast<float>(i % 7) * 0.05f)));
  }
  pool.drain();
  ActionManager& manager = ActionManager::shared();
  for (int i = 0; i < 30; ++i)
    manager.update(1.0f / 60.0f);  // every node mid-loop

  const Mat4 identity;
  root->visit(nullptr, identity, 0);
  auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    manager.update(1.0f / 60.0f);
    // Plain nodes draw nothing: the visit is their transforms and the walk of the tree.
    if (frame == Frame::UpdateAndVisit) root->visit(nullptr, identity, 0);
  }
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - begin;

  state.counters["nodes"] = nodes;
  state.counters["ms_per_frame"] = spent.count() / static_cast<double>(state.iterations());
  manager.removeAllActions();
  root->onExit();
}

void BM_Update10kNodes(benchmark::State& state) {
  runFrames(state, &plainLoop);
}
BENCHMARK(BM_Update10kNodes)->Arg(10000)->Unit(benchmark::kMillisecond);
const bool described =
    whelpwise::bench::describeFigure("BM_Update10kNodes", "update_10k_nodes", "ms/frame");

void BM_Update10kNodesWithEasingAndSpawn(benchmark::State& state) {
  runFrames(state, &richLoop);
}
BENCHMARK(BM_Update10kNodesWithEasingAndSpawn)->Arg(10000)->Unit(benchmark::kMillisecond);
const bool describedRich = whelpwise::bench::describeFigure(
    "BM_Update10kNodesWithEasingAndSpawn", "update_10k_nodes_eased_spawn", "ms/frame");

void BM_Update10kNodesAndVisit(benchmark::State& state) {
  runFrames(state, &plainLoop, Frame::UpdateAndVisit);
}
BENCHMARK(BM_Update10kNodesAndVisit)->Arg(10000)->Unit(benchmark::kMillisecond);
const bool describedVisit = whelpwise::bench::describeFigure(
    "BM_Update10kNodesAndVisit", "update_and_visit_10k_nodes", "ms/frame (target <= 0.6)");

}  // namespace
