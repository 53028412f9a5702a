// Installing the renderer, the colour-layer drawer and the cache purge.
#include "engine/render/render_setup.h"

#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/layer_color_drawer.h"

namespace engine {

namespace {
// Connects the shared renderer to a director and teaches colour layers to draw themselves. Setting
// up goes in a fixed order: context current, GL initialised, queue emptied, and only then the
// director's links, the layer drawer and the purge hook. The drawer makes one quad from a layer's
// four corner colours; they are multiplied by alpha and clamped first, because it blends as
// premultiplied: red 1.0 at alpha 0.5 becomes the byte 128. Tearing down clears the director's two
// links and the queue.
Color4B premultiplied(const Color4F& c) {
  auto channel = [](float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
  };
  return {channel(c.r * c.a), channel(c.g * c.a), channel(c.b * c.a), channel(c.a)};
}
}  // namespace

void installLayerColorDrawer() {
  layerColorDrawer() = [](const LayerColor& layer, Renderer* renderer, const Mat4& transform) {
    if (renderer == nullptr) return;
    const Size& size = layer.getContentSize();
    if (size.width <= 0.0f || size.height <= 0.0f) return;
    // Corners: lower-left, lower-right, upper-left, upper-right.
    const auto& colors = layer.getCornerColors();
    Quad quad{};
    quad.bl = {{0.0f, 0.0f, 0.0f}, premultiplied(colors[0]), {0.0f, 1.0f}};
    quad.br = {{size.width, 0.0f, 0.0f}, premultiplied(colors[1]), {1.0f, 1.0f}};
    quad.tl = {{0.0f, size.height, 0.0f}, premultiplied(colors[2]), {0.0f, 0.0f}};
    quad.tr = {{size.width, size.height, 0.0f}, premultiplied(colors[3]), {1.0f, 0.0f}};
    // With no texture and no program state the renderer takes its white texture and default
    // program, so the corner colours alone make the picture.
    Material material{nullptr, nullptr, BlendFunc::alphaPremultiplied()};
    renderer->addQuads(layer.getGlobalZOrder(), material, &quad, 1, transform);
  };
}

void registerRenderPurgeHook() {
  // Frames first: a frame nobody uses still holds its texture.
  Director::getInstance()->addPurgeHook("render caches", [] {
    SpriteFrameCache::shared().removeUnusedSpriteFrames();
    TextureCache::shared().removeUnusedTextures();
  });
}

// On false the director is left as it was: nothing is installed until initGL() has succeeded.
bool setUpRendering(Director* director) {
  View* view = director != nullptr ? director->getView() : nullptr;
  if (view == nullptr || !view->isOpenGLReady()) {
    logError("Render: the view has no GL context; nothing will be drawn");
    return false;
  }
  view->makeCurrent();
  Renderer& renderer = Renderer::shared();
  if (!renderer.initGL()) return false;
  renderer.clearQueue();
  director->setRenderer(&renderer);
  director->setFrameRenderer([](Scene*) { Renderer::shared().renderFrame(); });
  installLayerColorDrawer();
  registerRenderPurgeHook();
  return true;
}

// A null director is accepted; the queue is emptied either way, which lets go of what its commands
// hold.
void tearDownRendering(Director* director) {
  if (director != nullptr) {
    director->setRenderer(nullptr);
    director->setFrameRenderer(nullptr);
  }
  Renderer::shared().clearQueue();
}

}  // namespace engine
