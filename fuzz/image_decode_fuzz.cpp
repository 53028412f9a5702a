// Feeds arbitrary bytes to the PNG / JPEG decoder; what decodes is encoded to
// PNG again and must decode to the same pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ImageData decoded;
  std::string error;
  bool premultiply = size > 0 && (data[size - 1] & 1) != 0;
  if (!engine::Image::decode(data, size, premultiply, &decoded, &error)) return 0;
  if (decoded.width * decoded.height > 1 << 20) return 0;  // large pictures: decoding is enough
  engine::Image* image = engine::Image::create();
  image->retain();
  bool ok = image->initWithDecodedData(std::move(decoded));
  std::vector<uint8_t> png;
  if (ok && image->encodePng(&png)) {
    engine::ImageData again;
    if (!engine::Image::decode(png.data(), png.size(), false, &again, &error)) __builtin_trap();
    if (again.pixels != image->imageData().pixels) __builtin_trap();
  }
  image->release();
  return 0;
}
