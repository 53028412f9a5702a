// PreloadJsonResourceInfo: the picture list keeps only files that exist.
#include "framework/layout/preload_json_resource_info.h"

#include "engine/platform/file_utils.h"

PreloadInfo::PreloadInfo() = default;
PreloadInfo::~PreloadInfo() = default;

void PreloadJsonResourceInfo::addImage(const std::string& path) {
  if (path.empty()) return;
  if (engine::FileUtils::shared().isFileExist(path)) images.insert(path);
}
