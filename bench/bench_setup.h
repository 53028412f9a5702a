// The set-ups benchmarks share: a headless director running an empty scene,
// and (for the drawing benchmarks) an EGL view with the renderer installed.
#pragma once

#include "engine/platform/director.h"
#include "engine/platform/view.h"
#include "engine/scene/scene.h"

namespace whelpwise::bench {

/// Resets the director, gives it a 1363 x 768 view without a graphics context,
/// runs a new scene and steps one frame so that it has entered. Returns the scene.
inline engine::Scene* runHeadlessScene() {
  engine::Director* director = engine::Director::getInstance();
  director->reset();
  engine::View* view = engine::View::create("bench", {1363, 768});
  view->setDesignResolutionSize(1363, 768, engine::ResolutionPolicy::NoBorder);
  director->setView(view);
  engine::Scene* scene = engine::Scene::create();
  director->runWithScene(scene);
  director->stepFrame(1.0f / 60.0f);
  return scene;
}

/// Once per process: a 1363 x 768 EGL view in the director with the renderer
/// installed. False when no GL is available (the benchmark then skips).
bool setUpHeadlessGL();

}  // namespace whelpwise::bench
