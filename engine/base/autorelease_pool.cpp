// Autorelease pools: a stack on the game thread.
#include "engine/base/autorelease_pool.h"

#include <algorithm>

#include "engine/base/ref.h"

namespace engine {

namespace {
// Lives for the process, like the outermost pool it holds: objects may be
// autoreleased during static destruction, and the leak checker must still see
// the outermost pool as reachable at exit.
std::vector<AutoreleasePool*>& poolStack() {
  static auto* stack = new std::vector<AutoreleasePool*>;
  return *stack;
}
}  // namespace

AutoreleasePool::AutoreleasePool(OutermostTag) {
  poolStack().insert(poolStack().begin(), this);
}

AutoreleasePool::AutoreleasePool() {
  current();  // make sure the outermost pool sits at the bottom of the stack
  poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool() {
  drain();
  auto& stack = poolStack();
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

AutoreleasePool& AutoreleasePool::current() {
  // The outermost pool lives for the process; it is never destroyed so that
  // objects autoreleased during static destruction are simply leaked.
  static AutoreleasePool* outermost = new AutoreleasePool(OutermostTag{});
  (void)outermost;
  return *poolStack().back();
}

void AutoreleasePool::add(Ref* object) {
  objects_.push_back(object);
}

void AutoreleasePool::drain() {
  if (isDraining_) return;
  isDraining_ = true;
  // Releasing may delete objects whose destructors autorelease others; those
  // land in a fresh vector and wait for the next drain.
  std::vector<Ref*> batch;
  batch.swap(objects_);
  for (Ref* object : batch)
    object->release();
  isDraining_ = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
