// The stored outfit of a dog model read from any text: always three ids, none negative, and
// writing them back gives a text that reads as the same three ids without repair.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/dog_outfit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool repaired = false;
  DogOutfit::Ids ids = DogOutfit::parse(text, &repaired);
  for (int id : ids)
    if (id < 0) __builtin_trap();
  bool again = true;
  if (DogOutfit::parse(DogOutfit::join(ids), &again) != ids || again) __builtin_trap();
  return 0;
}
