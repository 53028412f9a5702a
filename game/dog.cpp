// The grown dog's model.
#include "game/dog.h"

Dog* Dog::create(bool withClickAreas) {
  auto* dog = new Dog();
  return engine::autoreleaseIfInitialised(dog, dog->initDog(withClickAreas));
}
