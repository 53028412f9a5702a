// Intrusive reference counting for engine objects that live in the scene.
// Objects start with a count of 1; `autorelease` hands that first reference to
// the current autorelease pool, which the director drains after every frame.
#pragma once

#include <cstdint>

namespace engine {

class Ref;

namespace detail {
// Shared between an object and its weak handles; outlives the object while
// any handle still points at it.
struct WeakControl {
  Ref* object = nullptr;  // null once the object is gone
  uint32_t handles = 0;   // number of live weak handles
};
/// Drops one weak handle; the block goes with the last handle of a deleted object. Out of line:
/// GCC's use-after-free analysis cannot tell that a copied handle keeps the count above zero.
void releaseWeakHandle(WeakControl* control);
}  // namespace detail

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  /// Adds one strong reference.
  void retain();
  /// Drops one strong reference; the object is deleted when the count reaches 0.
  void release();
  /// Hands one reference to the current autorelease pool (released after the frame).
  Ref* autorelease();
  /// Number of strong references held right now.
  uint32_t referenceCount() const { return refCount_; }

 protected:
  Ref() = default;
  virtual ~Ref();

 private:
  template <class T>
  friend class WeakRef;
  detail::WeakControl* weakControl();

  uint32_t refCount_ = 1;
  detail::WeakControl* weak_ = nullptr;
};

/// Finishes a two-phase construction: an object whose init succeeded is
/// autoreleased and returned, one whose init failed is deleted and null returned.
template <class T>
T* autoreleaseIfInitialised(T* object, bool initialised) {
  if (!initialised) {
    object->release();
    return nullptr;
  }
  object->autorelease();
  return object;
}

}  // namespace engine
