// Puppy: the puppy's model (skeletons under "game/skeleton/Puppy/", the default skin, slots
// "clothes4" to "clothes6", 200 x 200 points); its special animation barks aloud.
#pragma once

#include "game/dog_model.h"

class Puppy : public DogModel {
 public:
  /// A model of the current dog's puppy (autoreleased), or null (logged).
  static Puppy* create(bool withClickAreas);

  int getDogType() const override { return 1; }

 protected:
  Puppy() = default;
};
