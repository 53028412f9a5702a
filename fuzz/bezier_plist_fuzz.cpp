// Bezier path files: a property list read into values, its points and curves, then the move
// actions and the resampled points built from them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/render/plist_reader.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::AutoreleasePool* pool = new engine::AutoreleasePool;
  engine::Value root;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!engine::PlistReader::readString(text, &root, "fuzz")) return 0;
  std::vector<ZRBezierPoint> points;
  std::vector<std::vector<int>> curves;
  if (!ZRUtils::parseBezierPaths(root, "fuzz", &points, &curves)) return 0;
  for (bool closed : {false, true}) {
    auto actions = zr_utils_detail::bezierActions(points, curves, 1.0f, closed);
    if (actions.size() != curves.size()) __builtin_trap();
  }
  auto lists =
      zr_utils_detail::bezierPointLists(zr_utils_detail::bezierCurveRecords(points, curves), 25, 8);
  if (lists.size() != curves.size()) __builtin_trap();
  pool->drain();
  return 0;
}
