// Reading a Bezier path file through the engine's property-list reader.
#include "engine/base/log.h"
#include "engine/render/plist_reader.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"

namespace zr_utils_detail {

bool loadBezierFile(const std::string& file, std::vector<ZRBezierPoint>* points,
                    std::vector<std::vector<int>>* curves) {
  engine::Value root;
  if (!engine::PlistReader::readFile(file, &root)) return false;  // logged by the reader
  if (root.getType() != engine::Value::Type::Map) {
    engine::logWarning("%s: %s", file.c_str(), "a path file must hold a dictionary");
    return false;
  }
  return ZRUtils::parseBezierPaths(root, file, points, curves);
}

}  // namespace zr_utils_detail
