// Reference counting and weak-handle bookkeeping.
#include "engine/base/ref.h"

#include <cassert>

#include "engine/base/autorelease_pool.h"

namespace engine {

Ref::~Ref() {
  // Clearing the pointer tells surviving handles that the object is gone; the last of them then
  // frees the block. Without handles, nobody else would free it.
  if (weak_ != nullptr) {
    weak_->object = nullptr;
    if (weak_->handles == 0) delete weak_;
  }
}

void Ref::retain() {
  assert(refCount_ > 0 && "retain of a dead object");
  ++refCount_;
}

void Ref::release() {
  assert(refCount_ > 0 && "release of a dead object");
  if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::current().add(this);
  return this;
}

// Allocates the block on first use and leaves `handles` untouched, so the caller must count its
// own handle.
detail::WeakControl* Ref::weakControl() {
  if (weak_ == nullptr) {
    weak_ = new detail::WeakControl;
    weak_->object = this;
  }
  return weak_;
}

void detail::releaseWeakHandle(WeakControl* control) {
  if (--control->handles == 0 && control->object == nullptr) delete control;
}

}  // namespace engine
