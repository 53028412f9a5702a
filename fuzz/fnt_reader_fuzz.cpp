// Feeds arbitrary bytes through the AngelCode text .fnt reader and looks every glyph
// it accepts up again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/render/bm_font_configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::BMFontConfiguration config;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!engine::BMFontConfiguration::parse(text, "fuzz.fnt", &config)) return 0;
  for (const auto& [id, c] : config.chars) {
    if (c.page < 0 || static_cast<size_t>(c.page) >= config.pageFiles.size()) __builtin_trap();
    if (config.findChar(id) == nullptr) __builtin_trap();
    (void)config.kerning(id, id);
  }
  return 0;
}
