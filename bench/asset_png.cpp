// The benchmarks' input pictures through stb's writer (compiled into the render module).
#include "bench/asset_png.h"

#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace whelpwise::bench {

namespace {
// stb hands the encoded bytes over through this callback; appending keeps them in order however
// many pieces they come in.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<char>*>(context);
  out->insert(out->end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
}
}  // namespace

bool writeAssetPng(const std::string& path, const uint8_t* rgba, int width, int height) {
  std::vector<char> bytes;
  // The last argument is the row stride in bytes, so rows must be packed without padding: `rgba`
  // holds width * height * 4 bytes.
  if (stbi_write_png_to_func(appendBytes, &bytes, width, height, 4, rgba, width * 4) == 0)
    return false;
  // This error may be ignored: a bare file name has no folder to make, and a folder that is really
  // missing makes the stream fail to open, which the return value reports.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace whelpwise::bench
