// Feeds arbitrary bytes through the particle reader: plist text to a particle
// configuration, with base64 and gzip decoding of an embedded texture.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/render/particle_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ParticleConfig config;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (engine::ParticleConfig::readString(text, "fuzz.plist", &config)) {
    if (config.totalParticles < 0 || config.totalParticles > engine::ParticleConfig::kMaxParticles)
      __builtin_trap();
    if (config.textureImageData.size() > engine::ParticleConfig::kMaxTextureBytes) __builtin_trap();
  }
  return 0;
}
