// P008Obj: one tab of the dress-up level, a category of items: the grown dog or the puppy, and a
// dress-up slot (hat, glasses, plate). The tab's click layer keeps it as its user object.
#pragma once

#include "engine/base/ref.h"

/// Whose items a category holds: DogModel::getDogType() of the model that wears them.
using P008DogType = int;

class P008Obj : public engine::Ref {
 public:
  static constexpr P008DogType kDog = 0;
  static constexpr P008DogType kPuppy = 1;
  /// Categories are numbered 1 ... kCategoryCount.
  static constexpr int kCategoryCount = 6;

  /// A category (autoreleased); type and slot out of range are clamped to the nearest one.
  static P008Obj* create(P008DogType type, int slot);

  P008DogType getType() const { return type_; }
  /// 0 hat, 1 glasses, 2 plate.
  int getSlot() const { return slot_; }
  /// type x 3 + slot + 1: 1 ... 6.
  int getCategory() const { return category_; }
  /// "dog" or "puppy", as the tabs' node names spell the type.
  const char* getTypeWord() const;
  /// "hat", "glasses" or "plate".
  const char* getSlotWord() const;

 private:
  P008Obj(P008DogType type, int slot);

  P008DogType type_;
  int slot_;
  int category_;
};
