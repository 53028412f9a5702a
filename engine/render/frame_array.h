// The renderer's per-frame storage: arrays that keep what they hold from one frame to the
// next (a frame refills them without allocating, faulting pages in or freeing them), and the
// rule by which they give memory back once the scene has shrunk for good. Game thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace engine {

/// Decides when a per-frame buffer gives memory back: after `kIdleFrames` frames in a row
/// that each used less than a quarter of what it holds. It then keeps twice the most those
/// frames used, so a scene that once drew a crowd does not hold the memory for ever, and one
/// whose use swings stays at its peak.
class CapacityWatch {
 public:
  /// Frames in a row of little use before the buffer shrinks.
  static constexpr int kIdleFrames = 300;
  /// Capacities up to this many elements are always kept.
  static constexpr size_t kAlwaysKept = 4096;

  /// Called once a frame with what it used and what the buffer holds (elements); the
  /// capacity to shrink to, or 0 to keep the buffer as it is.
  size_t frameEnded(size_t used, size_t capacity) {
    if (capacity <= kAlwaysKept || used * 4 >= capacity) {
      idleFrames_ = 0;
      idlePeak_ = 0;
      return 0;
    }
    idlePeak_ = std::max(idlePeak_, used);
    if (++idleFrames_ < kIdleFrames) return 0;
    size_t keep = std::max(idlePeak_ * 2, kAlwaysKept);
    idleFrames_ = 0;
    idlePeak_ = 0;
    return keep;
  }

 private:
  int idleFrames_ = 0;
  size_t idlePeak_ = 0;  // the most an idle frame used
};

/// Clears a vector for the next frame, giving memory back when `watch` says the frames use
/// far less (what the vector held is destroyed either way).
template <class Vector>
void recycle(Vector& values, CapacityWatch& watch) {
  size_t keep = watch.frameEnded(values.size(), values.capacity());
  values.clear();
  if (keep != 0 && keep < values.capacity()) {
    Vector().swap(values);
    values.reserve(keep);
  }
}

/// A growable array of plain values (vertices, indices) that hands out room without
/// initialising it, since every value is written right after.
template <class T>
class FrameArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "values are moved as bytes");
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "plain operator new aligns them");

 public:
  FrameArray() = default;
  FrameArray(const FrameArray&) = delete;
  FrameArray& operator=(const FrameArray&) = delete;
  FrameArray(FrameArray&&) noexcept = default;
  FrameArray& operator=(FrameArray&&) noexcept = default;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return capacity_; }
  T* data() { return values_.get(); }
  const T* data() const { return values_.get(); }
  T& operator[](size_t i) { return values_[i]; }
  const T& operator[](size_t i) const { return values_[i]; }

  /// Room for `count` more values at the end, to be written by the caller. Pointers into
  /// the array from before may move.
  T* append(size_t count) {
    if (size_ + count > capacity_) reallocate(std::max({size_ + count, capacity_ * 2, size_t{64}}));
    T* at = values_.get() + size_;
    size_ += count;
    return at;
  }
  /// Forgets the values and keeps the memory.
  void clear() { size_ = 0; }
  /// Clears for the next frame, giving memory back when `watch` says the frames use far less.
  void recycle(CapacityWatch& watch) {
    size_t keep = watch.frameEnded(size_, capacity_);
    size_ = 0;
    if (keep != 0 && keep < capacity_) reallocate(keep);
  }

 private:
  struct Free {
    void operator()(T* p) const { ::operator delete(p); }
  };

  void reallocate(size_t capacity) {
    std::unique_ptr<T[], Free> fresh(static_cast<T*>(::operator new(capacity * sizeof(T))));
    if (size_ > 0) std::memcpy(fresh.get(), values_.get(), std::min(size_, capacity) * sizeof(T));
    values_ = std::move(fresh);
    capacity_ = capacity;
    size_ = std::min(size_, capacity);
  }

  std::unique_ptr<T[], Free> values_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace engine
