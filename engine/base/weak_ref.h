// WeakRef<T>: a handle that becomes null when its object is deleted.
#pragma once

#include "engine/base/ref.h"

namespace engine {

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* object) { assign(object); }
  WeakRef(const WeakRef& other) { attach(other.control_); }
  WeakRef& operator=(const WeakRef& other) {
    if (this != &other) {
      detail::WeakControl* c = other.control_;
      if (c != nullptr) ++c->handles;
      detach();
      control_ = c;
    }
    return *this;
  }
  WeakRef& operator=(T* object) {
    detach();
    assign(object);
    return *this;
  }
  ~WeakRef() { detach(); }

  /// The object, or null when it has been deleted (or none was set).
  T* get() const {
    return control_ != nullptr && control_->object != nullptr ? static_cast<T*>(control_->object)
                                                              : nullptr;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { detach(); }

 private:
  void assign(T* object) {
    if (object == nullptr) return;
    attach(static_cast<Ref*>(object)->weakControl());
  }
  void attach(detail::WeakControl* c) {
    control_ = c;
    if (control_ != nullptr) ++control_->handles;
  }
  void detach() {
    if (control_ == nullptr) return;
    detail::releaseWeakHandle(control_);
    control_ = nullptr;
  }

  detail::WeakControl* control_ = nullptr;
};

}  // namespace engine
