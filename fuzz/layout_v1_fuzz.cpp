// Version-1 layout files: the JSON tree is read, built into a layout (nodes, options, keyframe
// animations), its animations played for a few steps, and scanned for preloading.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/action_manager.h"
#include "framework/layout/preload_json_resource_info.h"
#include "framework/layout/zr_json.h"
#include "framework/layout/zr_layer_json_1x.h"

// Reads the bytes as a JSON tree, collects the resources it names, then builds a layer from the
// same tree and drives it through playback, queries, a stop and the removal of a node. Nothing is
// compared with an expected result, so a run only shows that these steps finish.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<ZRJson> json = ZRJson::parse(text, "fuzz.json");
  if (json == nullptr) return 0;
  PreloadJsonResourceInfo info;
  ZRLayerJson1x::collectResources(json.get(), "fuzz/fuzz.json", &info);
  {
    // Declared before the layer, so it is destroyed after the layer's reference is dropped.
    engine::AutoreleasePool pool;
    engine::RefPtr<ZRLayerJson1x> layer = ZRLayerJson1x::createFromJson(json.get(), "fuzz.json");
    if (layer) {
      layer->playAllAnimation(size % 2 == 0, false, nullptr);
      for (int i = 0; i < 4; ++i)
        engine::ActionManager::shared().update(0.37f);
      for (const std::string& name : layer->getAnimationNames()) {
        (void)layer->getAnimationDuration(name);
        (void)layer->isAnimationPlaying(name);
      }
      layer->stopAllAnimation();
      if (layer->getSubNodeCount() > 0) layer->removeSubNode(layer->getSubKeyByIndex(0), true);
    }
    // The action manager is shared by all runs; what this input started must not carry over into
    // the next.
    engine::ActionManager::shared().removeAllActions();
  }
  return 0;
}
