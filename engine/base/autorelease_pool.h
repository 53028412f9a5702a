// The autorelease pool: objects handed to it are released when it drains.
// The director drains the outermost pool after every frame; a test or a
// loader may push a nested pool for a scope of its own.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
 public:
  /// Pushes this pool; it receives autoreleased objects until it is destroyed.
  AutoreleasePool();
  /// Drains and pops this pool.
  ~AutoreleasePool();
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

  /// The innermost live pool (a process-wide outermost pool always exists).
  static AutoreleasePool& current();

  void add(Ref* object);
  /// Releases every object added so far (objects added while draining are kept for later).
  void drain();
  bool contains(const Ref* object) const;
  size_t size() const { return objects_.size(); }

 private:
  struct OutermostTag {};
  explicit AutoreleasePool(OutermostTag);

  std::vector<Ref*> objects_;
  bool isDraining_ = false;
};

}  // namespace engine
