// Bounds checks and fixed-size numbers for the sound file readers, which read outside files:
// every offset goes through `hasBytes` before the bytes at it are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/byte_order.h"

namespace engine::sound_bytes {

/// Whether `count` bytes start at `offset` inside `size` bytes (no overflow on any input).
inline bool hasBytes(size_t size, size_t offset, size_t count) {
  return offset <= size && size - offset >= count;
}

using engine::readBe32;
using engine::readLe16;
using engine::readLe32;
using engine::readLe64;

/// Puts `reason` in `*error` (when given) and returns false.
inline bool fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace engine::sound_bytes
