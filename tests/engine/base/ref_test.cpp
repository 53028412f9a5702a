// Reference counting, weak handles and the autorelease pool.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/autorelease_pool.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/weak_ref.h"
#include "engine/base/weakly.h"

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

/// An owner whose methods a weakly bound callback calls.
struct Owner : Ref {
  explicit Owner(int* deaths) : deaths_(deaths) {}
  ~Owner() override {
    // A callback fired while the owner is being deleted (a child's listener) finds it gone.
    if (onDeath) onDeath();
    ++*deaths_;
  }
  void tap() { ++taps; }
  void add(int a, int b) { total += a + b; }
  bool accepts(int value) const { return value > limit; }
  int* deaths_;
  int taps = 0;
  int total = 0;
  int limit = 2;
  std::function<void()> onDeath;
};

TEST(Ref, WeaklyCallsTheOwnerUntilItDies) {
  int deaths = 0;
  auto* owner = new Owner(&deaths);
  auto tap = weakly(owner, &Owner::tap);
  auto clickWithArguments = weakly(owner, &Owner::tap);  // its call's arguments are dropped
  auto add = weakly(owner, &Owner::add, 10);             // bound first, then the call's own
  auto accepts = weakly(owner, &Owner::accepts);
  auto lambda = weakly(owner, [](Owner* o, int n) { o->total += 100 * n; });

  tap();
  clickWithArguments(nullptr, 3.5f);
  add(5);
  lambda(2);
  EXPECT_EQ(owner->taps, 2);
  EXPECT_EQ(owner->total, 215);
  EXPECT_TRUE(accepts(3));
  EXPECT_FALSE(accepts(2));

  owner->release();
  ASSERT_EQ(deaths, 1);
  tap();
  add(5);
  lambda(1);
  EXPECT_FALSE(accepts(3)) << "a predicate of a deleted owner refuses";
}

TEST(Ref, WeaklyHoldsTheOwnerForTheLengthOfTheCall) {
  int deaths = 0;
  auto* owner = new Owner(&deaths);
  bool aliveAfterRelease = false;
  // The callback drops the last hold on its owner, as a node removing itself in its own click.
  weakly(owner, [&](Owner* o) {
    o->release();
    aliveAfterRelease = deaths == 0;
  })();
  EXPECT_TRUE(aliveAfterRelease);
  EXPECT_EQ(deaths, 1);

  auto* dying = new Owner(&deaths);
  auto tapWhileDying = weakly(dying, &Owner::tap);
  int tapsSeen = -1;
  dying->onDeath = [&] {
    tapWhileDying();
    tapsSeen = dying->taps;
  };
  dying->release();
  EXPECT_EQ(deaths, 2) << "deleted once";
  EXPECT_EQ(tapsSeen, 0);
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
