// Pictures for the benchmarks to load, written as the asset pack writes the game's pictures
// (stb's PNG writer), so that a figure of loading them measures the loading and does not move
// with the engine's own encoder for screenshots.
#pragma once

#include <cstdint>
#include <string>

namespace whelpwise::bench {

/// Writes RGBA pixels (rows top first) as a PNG file, making its folder; false when it
/// cannot be written.
bool writeAssetPng(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace whelpwise::bench
