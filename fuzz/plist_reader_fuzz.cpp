// Feeds arbitrary text to the property-list reader, and what reads as a dict to
// the sprite-frame atlas reader (formats 0 to 3).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/autorelease_pool.h"
#include "engine/render/plist_reader.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture2d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::AutoreleasePool pool;
  engine::Value value;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!engine::PlistReader::readString(text, &value, "fuzz.plist")) return 0;
  if (value.getType() == engine::Value::Type::Map) {
    static engine::Texture2D* texture = [] {
      const uint8_t px[4] = {255, 255, 255, 255};
      engine::Texture2D* t = engine::Texture2D::create();
      t->retain();
      t->initWithData(px, 4, engine::PixelFormat::RGBA8888, 1, 1);
      return t;
    }();
    auto& cache = engine::SpriteFrameCache::shared();
    cache.addSpriteFramesWithDictionary(value.asMap(), texture, "fuzz.plist");
    cache.removeSpriteFrames();
  }
  return 0;
}
