// PCM as a RIFF/WAVE file: the 44-byte canonical header in front of the samples.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/asset_pack/pcm_sound.h"

namespace asset_pack {

/// The bytes of a 16-bit integer PCM WAVE file holding `sound`.
std::vector<uint8_t> encodeWav(const PcmSound& sound);

}  // namespace asset_pack
