// Layouts that name other files: a file set (see fuzz_file_set.h) whose "main.json" is built
// as a layout of either version, with the nested layouts, skeletons and atlases, tile maps and
// their external tile sets it names read from the same set; the preloader's scans run on it
// too. Whatever the files, the build ends (nesting is bounded) and nothing crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/action_manager.h"
#include "framework/layout/preload_json_resource_info.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "fuzz/fuzz_file_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzing::FileSet::shared().replace(input, "main.json");
  {
    engine::AutoreleasePool pool;
    engine::RefPtr<ZRLayerJson> layer = ZRLayerJson::create("main.json");
    if (layer) {
      layer->playAllAnimation(true, false, nullptr);
      for (int i = 0; i < 3; ++i)
        engine::ActionManager::shared().update(0.25f);
      layer->stopAllAnimation();
    }
    engine::ActionManager::shared().removeAllActions();
  }
  // What the preloader's workers read of the same files.
  PreloadJsonResourceInfo info;
  info.request = std::make_unique<PreloadInfo>();
  info.request->firstFile = "main.json";
  ZRLayerJsonPreload::parseJson(&info);
  for (const auto& [skeleton, atlas] : info.skeletons)
    ZRLayerJsonPreload::parseAtlasFile(atlas, &info);
  ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
  return 0;
}
