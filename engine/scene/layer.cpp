// Layer set-up.
#include "engine/scene/layer.h"

#include "engine/scene/window_metrics.h"

namespace engine {

Layer* Layer::create() {
  auto* layer = new Layer();
  return autoreleaseIfInitialised(layer, layer->init());
}

bool Layer::init() {
  // Ignoring the anchor for placement lets position name the lower-left corner although the anchor
  // is the middle.
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(windowMetrics().winSize);
  return true;
}

}  // namespace engine
