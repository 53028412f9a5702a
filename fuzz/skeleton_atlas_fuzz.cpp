// Text atlases: parsed, every region looked up by name, texture coordinates recomputed for a
// page size that comes from a texture.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/skeleton/atlas.h"

using namespace engine::skeleton;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<Atlas> atlas = Atlas::parse(text, "fuzz.atlas", "folder/");
  if (!atlas) return 0;
  for (const AtlasRegion& region : atlas->getRegions()) {
    if (atlas->findRegion(region.name) == nullptr) __builtin_trap();
    if (region.page == nullptr) __builtin_trap();
  }
  for (const auto& page : atlas->getPages()) {
    page->width = 7;
    page->height = 3;
  }
  for (const AtlasRegion& region : atlas->getRegions())
    const_cast<AtlasRegion&>(region).updateTextureCoordinates();
  return 0;
}
