// DogOutfit: what a dog model wears, as the key-value store keeps it: the item ids of the
// three dress-up slots joined by ",". Reading never trusts the stored text.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct DogOutfit {
  /// Dress-up slots of a model.
  static constexpr int kSlotCount = 3;
  using Ids = std::array<int, kSlotCount>;

  /// The ids of a stored text: always three; missing ones are 0 (nothing worn), negative ones
  /// read as 0 and extra ones are ignored. `repaired` (when not null) tells whether a short
  /// list or a negative id had to be mended; an empty text is no outfit and needs no repair.
  static Ids parse(std::string_view stored, bool* repaired);
  /// The text stored for the ids.
  static std::string join(const Ids& ids);
};
