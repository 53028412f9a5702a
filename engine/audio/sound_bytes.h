// Bounds checks and fixed-size numbers for the sound file readers, which read outside files:
// every offset goes through `hasBytes` before the bytes at it are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::sound_bytes {

/// Whether `count` bytes start at `offset` inside `size` bytes (no overflow on any input).
inline bool hasBytes(size_t size, size_t offset, size_t count) {
  return offset <= size && size - offset >= count;
}

inline uint16_t readLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t readLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t readLe64(const uint8_t* p) {
  return static_cast<uint64_t>(readLe32(p)) | (static_cast<uint64_t>(readLe32(p + 4)) << 32);
}
inline uint32_t readBe32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

/// Puts `reason` in `*error` (when given) and returns false.
inline bool fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace engine::sound_bytes
