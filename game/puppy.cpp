// The puppy's model.
#include "game/puppy.h"

// initDog runs first, and its result goes along with the model.
Puppy* Puppy::create(bool withClickAreas) {
  auto* puppy = new Puppy();
  return engine::autoreleaseIfInitialised(puppy, puppy->initDog(withClickAreas));
}
