// Version-2 layout files: the JSON tree is read, built into a layout (nodes of every kind,
// backgrounds, the master timeline), its timeline played whole, by range and relative for a
// few steps, and scanned for preloading.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/action_manager.h"
#include "engine/scene/node.h"
#include "framework/layout/preload_json_resource_info.h"
#include "framework/layout/zr_json.h"
#include "framework/layout/zr_layer_json_2x.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<ZRJson> json = ZRJson::parse(text, "fuzz.json");
  if (json == nullptr) return 0;
  PreloadJsonResourceInfo info;
  ZRLayerJson2x::collectResources(json.get(), &info);
  {
    engine::AutoreleasePool pool;
    engine::RefPtr<ZRLayerJson2x> layer = ZRLayerJson2x::createFromJson(json.get(), "fuzz.json");
    if (layer && layer->getActionTimeline() != nullptr) {
      layer->playAllAnimation(true, size % 2 == 0, nullptr);
      for (int i = 0; i < 3; ++i)
        engine::ActionManager::shared().update(0.25f);
      for (const auto& range : layer->getActionTimeline()->getAnimationInfos()) {
        (void)layer->getAnimationDuration(range.name);
        layer->playAnimationOnly(range.name, false, true, nullptr);
        engine::ActionManager::shared().update(0.1f);
      }
      engine::RefPtr<engine::Node> target = engine::Node::create();
      layer->playAnimationRelative(target.get(), "", true, false);
      for (int i = 0; i < 3; ++i)
        engine::ActionManager::shared().update(0.25f);
      layer->stopAllAnimation();
    }
    engine::ActionManager::shared().removeAllActions();
  }
  return 0;
}
