// The skeleton JSON reader's public face: scale, error and the read from text or file.
#include "engine/skeleton/skeleton_json.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/skeleton/skeleton_json_reader.h"

namespace engine::skeleton {

// Checks the scale, hands the text to a SkeletonJsonReader and keeps the reason for a failure in
// error_. The file form loads the text and goes through the same path, with the file name as
// source name.
SkeletonJson::SkeletonJson(std::shared_ptr<Atlas> atlas) : atlas_(std::move(atlas)) {}

std::shared_ptr<SkeletonData> SkeletonJson::readSkeletonData(std::string_view json,
                                                             const std::string& name) {
  error_.clear();
  // A zero scale would collapse every length to nothing, and a NaN or infinite one would spread
  // into the positions.
  if (!std::isfinite(scale_) || scale_ == 0.0f) {
    error_ = "the scale is not a usable number";
    logError("skeleton %s: %s", name.c_str(), error_.c_str());
    return nullptr;
  }
  // A new reader per call, so no state carries over between reads.
  SkeletonJsonReader reader(name, atlas_, scale_);
  std::shared_ptr<SkeletonData> data = reader.read(json);
  if (!data) {
    error_ = reader.error();
    logError("skeleton %s: %s", name.c_str(), error_.c_str());
    return nullptr;
  }
  return data;
}

std::shared_ptr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& file) {
  std::string text;
  if (!FileUtils::shared().readFile(file, &text, FileUtils::FileKind::Skeleton)) {
    error_ = "cannot be read";
    logError("skeleton %s: %s", file.c_str(), error_.c_str());
    return nullptr;
  }
  return readSkeletonData(text, file);
}

}  // namespace engine::skeleton
