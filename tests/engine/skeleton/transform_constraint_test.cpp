// Transform constraints at mix 0.5 against values worked out by hand, in their four forms
// (world or local, towards the target or added to the bone), and the mixes' keys.
#include "engine/skeleton/transform_constraint.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/harness/headless_test.h"

namespace engine::skeleton {
namespace {

using TransformConstraintTest = engine::testing::HeadlessTest;
using testing::readJson;

// A follower at (20, 0) turned 30 degrees and a target at (100, 0) turned 90 degrees and
// scaled 2 along x, both on an unturned root; the constraint mixes all but shear by half,
// with offsets of 10 degrees and 10 units along the target's x axis.
std::string rig(const std::string& form) {
  return R"({"bones": [ {"name": "root"},
      {"name": "follower", "parent": "root", "x": 20, "rotation": 30},
      {"name": "target", "parent": "root", "x": 100, "rotation": 90, "scaleX": 2} ],
    "transform": [ {"name": "follow", "bones": ["follower"], "target": "target",
      "rotation": 10, "x": 10, "rotateMix": 0.5, "translateMix": 0.5, "scaleMix": 0.5,
      "shearMix": 0)" +
         form + "} ] }";
}

TEST_F(TransformConstraintTest, HalfMixedInEachForm) {
  struct Case {
    const char* form;
    float rotation, x, y, scaleX;
  } cases[] = {
      // World, towards the target: half way from 30 to 90 + 10 degrees; half way from (20, 0)
      // to the offset point (100, 20) (10 along the target's x axis, which points up and is 2
      // long); half way from scale 1 to 2.
      {"", 65.0f, 60.0f, 10.0f, 1.5f},
      // World, added: plus half of (90 + 10) degrees, half of the offset point, half of the
      // target's growth.
      {R"(, "relative": true)", 80.0f, 70.0f, 10.0f, 1.5f},
      // Local, towards the target: the offsets add to the target's local values.
      {R"(, "local": true)", 65.0f, 65.0f, 0.0f, 1.5f},
      {R"(, "local": true, "relative": true)", 80.0f, 75.0f, 0.0f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("form") + c.form);
    std::shared_ptr<SkeletonData> data = readJson(rig(c.form));
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    const Bone& follower = *skeleton.findBone("follower");
    EXPECT_NEAR(follower.getWorldRotationX(), c.rotation, 1e-3);
    EXPECT_NEAR(follower.getWorldX(), c.x, 1e-3);
    EXPECT_NEAR(follower.getWorldY(), c.y, 1e-3);
    EXPECT_NEAR(follower.getWorldScaleX(), c.scaleX, 1e-4);
    EXPECT_NEAR(follower.getWorldScaleY(), 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(skeleton.findBone("follower")->getRotation(), 30.0f);  // the pose stays
  }
}

TEST_F(TransformConstraintTest, KeysMixFromTheSetupAndChildrenFollowTheMovedBone) {
  std::shared_ptr<SkeletonData> data = readJson(R"({"bones": [ {"name": "root"},
      {"name": "follower", "parent": "root"},
      {"name": "hand", "parent": "follower", "x": 10},
      {"name": "target", "parent": "root", "x": 100, "rotation": 90} ],
    "transform": [ {"name": "follow", "bones": ["follower"], "target": "target",
      "mixRotate": 0, "mixX": 0, "mixScaleX": 0, "mixShearY": 0} ],
    "animations": { "on": { "transform": { "follow": [
      { "time": 0, "mixRotate": 0, "mixX": 0 }, { "time": 1, "mixRotate": 1, "mixX": 1 } ] } } } })");
  ASSERT_TRUE(data);
  Skeleton skeleton(data);
  const Animation* on = data->findAnimation("on");
  ASSERT_NE(on, nullptr);
  on->apply(skeleton, 0.5f, false);
  skeleton.updateWorldTransform();
  // mixY follows mixX when a file leaves it out; the keys give both.
  const Bone& follower = *skeleton.findBone("follower");
  EXPECT_NEAR(follower.getWorldRotationX(), 45.0f, 1e-3);
  EXPECT_NEAR(follower.getWorldX(), 50.0f, 1e-3);
  // The child is posed after the constraint, from the moved bone.
  const Bone& hand = *skeleton.findBone("hand");
  EXPECT_NEAR(hand.getWorldX(), 50.0f + 10.0f * 0.70710678f, 1e-3);
  EXPECT_NEAR(hand.getWorldY(), 10.0f * 0.70710678f, 1e-3);
  skeleton.setToSetupPose();
  skeleton.updateWorldTransform();
  EXPECT_NEAR(skeleton.findBone("follower")->getWorldX(), 0.0f, 1e-4);
}

}  // namespace
}  // namespace engine::skeleton
