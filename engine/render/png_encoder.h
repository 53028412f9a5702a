// PNG encoding for screenshots and saved pictures: every row filtered by its difference from
// the row above and deflated by zlib at its fastest level, which writes a frame many times
// faster than a compressor that searches hard, for a file of about the same size.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// PNG bytes of 8-bit pixels, rows top first, `channels` bytes a pixel: 1 grey, 2 grey and
/// alpha, 3 RGB, 4 RGBA. `dropAlpha` writes RGBA pixels as RGB. False (and `out` empty) when
/// a size is out of range or zlib fails. Safe from any thread.
bool encodePng(const uint8_t* pixels, int width, int height, int channels, bool dropAlpha,
               std::vector<uint8_t>* out);

}  // namespace engine
