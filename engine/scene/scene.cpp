// Scene set-up.
#include "engine/scene/scene.h"

#include "engine/scene/window_metrics.h"

namespace engine {

// Allocates a scene and runs init(), which gives it a centred anchor point and the window's full
// design size.
Scene* Scene::create() {
  auto* scene = new Scene();
  return autoreleaseIfInitialised(scene, scene->init());
}

bool Scene::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(windowMetrics().winSize);
  return true;
}

}  // namespace engine
