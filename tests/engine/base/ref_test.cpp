// Reference counting, weak handles and the autorelease pool.
#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/weak_ref.h"

namespace engine {
namespace {

// Counts destructions through a pointer to an int owned by the test, so that a test can see
// exactly when an object dies. The counter has to outlive the probes. The tests then move
// ownership between raw counts, `RefPtr`, `WeakRef` and pools and check the count at each step.
struct Probe : Ref {
  explicit Probe(int* deaths) : deaths_(deaths) {}
  ~Probe() override { ++*deaths_; }
  int* deaths_;
};

TEST(Ref, AutoreleasedObjectDiesWhenPoolDrainsUnlessRetained) {
  int deaths = 0;
  AutoreleasePool pool;
  auto* kept = new Probe(&deaths);
  kept->autorelease();
  // Creation gives one reference and this adds a second, so the drain leaves one.
  kept->retain();
  (new Probe(&deaths))->autorelease();
  pool.drain();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(kept->referenceCount(), 1u);
  kept->release();
  EXPECT_EQ(deaths, 2);
}

TEST(Ref, WeakRefClearsWhenObjectDies) {
  int deaths = 0;
  WeakRef<Probe> weak;
  WeakRef<Probe> copy;
  {
    // `adopt` takes over the reference from `new` without adding one, so leaving the block
    // destroys the object.
    RefPtr<Probe> strong = RefPtr<Probe>::adopt(new Probe(&deaths));
    weak = strong.get();
    copy = weak;
    EXPECT_EQ(weak.get(), strong.get());
  }
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(weak.get(), nullptr);
  EXPECT_EQ(copy.get(), nullptr);
}

TEST(Ref, RefPtrRetainsNewBeforeReleasingOld) {
  int deaths = 0;
  RefPtr<Probe> p = makeRef<Probe>(&deaths);
  Probe* raw = p.get();
  // Releasing first would drop the only reference and leave `raw` dangling.
  p = raw;  // self-assignment through a raw pointer must not free it
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(raw->referenceCount(), 1u);
  p.reset();
  EXPECT_EQ(deaths, 1);
}

TEST(Ref, NestedPoolDrainsOnlyItsOwnObjects) {
  int deaths = 0;
  auto* outer = new Probe(&deaths);
  outer->autorelease();
  {
    AutoreleasePool inner;
    (new Probe(&deaths))->autorelease();
  }
  EXPECT_EQ(deaths, 1);
  // The inner pool is gone, so the current one is again the pool that holds `outer`.
  AutoreleasePool::current().drain();
  EXPECT_EQ(deaths, 2);
}

}  // namespace
}  // namespace engine
