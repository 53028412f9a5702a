// Reading back a picture that the code under test wrote (a screenshot, a generated asset) by its
// full path, which need not lie in any asset folder.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/file_utils.h"
#include "engine/render/image.h"

namespace engine::testing {

/// Decodes the picture file at `path` into `image`; false when it cannot be read or decoded.
inline bool readImageFile(Image* image, const std::string& path) {
  std::string bytes;
  std::string error;
  if (!FileUtils::readWholeFile(path, FileUtils::sizeLimit(FileUtils::FileKind::Picture), &bytes,
                                &error)) {
    return false;
  }
  return image->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace engine::testing
