// The seam through which the renderer draws colour layers: the scene module
// only computes their corners, the render module installs the drawing.
#pragma once

#include <functional>

#include "engine/base/mat4.h"

namespace engine {

class LayerColor;
class Renderer;

using LayerColorDrawer = std::function<void(const LayerColor&, Renderer*, const Mat4&)>;

/// The installed drawer (does nothing until the renderer installs one).
LayerColorDrawer& layerColorDrawer();

}  // namespace engine
