// ZipUtils: the decoding steps of data embedded in text files: base64 text and
// zlib or gzip streams (particle textures, tile-map layers). No GL, no files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ZipUtils {
 public:
  /// Most bytes one inflate may produce unless the caller says otherwise (64 MiB), so a
  /// small crafted stream cannot claim the machine's memory.
  static constexpr size_t kDefaultMaxInflatedBytes = size_t{64} << 20;

  /// Decodes base64 text (standard alphabet, "=" padding optional); spaces and line
  /// breaks are skipped. False, with the reason in `error`, on any other character or a
  /// dangling last character. Safe from any thread.
  static bool base64Decode(std::string_view text, std::vector<uint8_t>* out, std::string* error);
  /// Inflates a zlib or gzip stream (told apart by its header). False, with the reason in
  /// `error`, for a broken or truncated stream or one that grows past `maxBytes`. Safe from
  /// any thread.
  static bool inflate(const uint8_t* data, size_t size, std::vector<uint8_t>* out,
                      std::string* error, size_t maxBytes = kDefaultMaxInflatedBytes);
  /// Whether bytes start like a gzip or zlib stream.
  static bool isGzip(const uint8_t* data, size_t size);
  static bool isZlib(const uint8_t* data, size_t size);
};

}  // namespace engine
