// P008Obj: a tab's category.
#include "game/levels/cosplay/p008_obj.h"

#include <algorithm>

#include "game/dog_model.h"

namespace {

// Clamps a tab's type and slot once, on construction, so both word tables can be indexed
// unchecked.
constexpr const char* kTypeWords[] = {"dog", "puppy"};
constexpr const char* kSlotWords[] = {"hat", "glasses", "plate"};

}  // namespace

// category_ uses the clamped members, so they must be declared before it: type 5, slot -1 gives 1
// x 3 + 0 + 1 = 4.
P008Obj::P008Obj(P008DogType type, int slot)
    : type_(std::clamp(type, kDog, kPuppy)),
      slot_(std::clamp(slot, 0, DogModel::kSlotCount - 1)),
      category_(type_ * DogModel::kSlotCount + slot_ + 1) {}

P008Obj* P008Obj::create(P008DogType type, int slot) {
  return engine::autoreleaseIfInitialised(new P008Obj(type, slot), true);
}

const char* P008Obj::getTypeWord() const {
  return kTypeWords[type_];
}

const char* P008Obj::getSlotWord() const {
  return kSlotWords[slot_];
}
