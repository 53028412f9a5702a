// Storage of the colour-layer drawer.
#include "engine/scene/layer_color_drawer.h"

namespace engine {

LayerColorDrawer& layerColorDrawer() {
  static LayerColorDrawer drawer = [](const LayerColor&, Renderer*, const Mat4&) {};
  return drawer;
}

}  // namespace engine
