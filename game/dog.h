// Dog: the grown dog's model (skeletons under "game/skeleton/Dog/", skin "01", slots
// "clothes1" to "clothes3", 300 x 400 points).
#pragma once

#include "game/dog_model.h"

class Dog : public DogModel {
 public:
  /// A model of the current dog (autoreleased), or null (logged) when it cannot be built.
  static Dog* create(bool withClickAreas);

  int getDogType() const override { return 0; }

 protected:
  Dog() = default;
};
