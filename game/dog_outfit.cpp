// The stored outfit of a dog model.
#include "game/dog_outfit.h"

#include <vector>

#include "framework/utils/zr_utils.h"

// Turns a stored outfit text into exactly three item ids, and three ids back into text. A parsed
// list of 3 and -1 becomes 3, 0, 0 and counts as repaired; an empty list becomes three zeros and
// does not.
DogOutfit::Ids DogOutfit::parse(std::string_view stored, bool* repaired) {
  std::vector<int> list;
  ZRUtils::parseIntString(stored, list);
  bool mended = !list.empty() && list.size() < static_cast<size_t>(kSlotCount);
  Ids ids{};
  for (size_t i = 0; i < ids.size(); ++i) {
    int id = i < list.size() ? list[i] : 0;
    if (id < 0) {
      mended = true;
      id = 0;
    }
    ids[i] = id;
  }
  if (repaired != nullptr) *repaired = mended;
  return ids;
}

std::string DogOutfit::join(const Ids& ids) {
  std::string text;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i != 0) text += ',';
    text += std::to_string(ids[i]);
  }
  return text;
}
