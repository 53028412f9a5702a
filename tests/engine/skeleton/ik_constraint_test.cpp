// IK constraints on small rigs against values worked out by hand: a two-bone arm reaching a
// target in and out of reach, bending either way, half mixed, stretched and softened; one
// bone turning, stretching and shrinking; chains under a mirrored skeleton and an unevenly
// scaled parent; and the constraint's keys.
#include "engine/skeleton/ik_constraint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/harness/headless_test.h"

namespace engine::skeleton {
namespace {

using IkConstraintTest = engine::testing::HeadlessTest;
using testing::readJson;
using testing::tipOf;

#define EXPECT_POINT_NEAR(actual, ex, ey, tolerance) \
  do {                                               \
    Vec2 p_ = (actual);                              \
    EXPECT_NEAR(p_.x, (ex), (tolerance)) << #actual; \
    EXPECT_NEAR(p_.y, (ey), (tolerance)) << #actual; \
  } while (0)

// An arm of two 100-long bones from the origin along x, and a target bone; `ik` holds the
// constraint's members beyond its bones and target.
std::string arm(const std::string& ik, const std::string& upper = "") {
  return R"({"bones": [ {"name": "root"},
      {"name": "upper", "parent": "root", "length": 100)" +
         upper + R"(},
      {"name": "lower", "parent": "upper", "length": 100, "x": 100},
      {"name": "target", "parent": "root", "x": 100, "y": 100} ],
    "ik": [ {"name": "reach", "bones": ["upper", "lower"], "target": "target")" +
         ik + "} ] }";
}

struct Arm {
  std::shared_ptr<SkeletonData> data;
  std::unique_ptr<Skeleton> skeleton;
  Bone* upper = nullptr;
  Bone* lower = nullptr;
  Bone* target = nullptr;

  explicit Arm(const std::string& json) : data(readJson(json)) {
    if (!data) return;
    skeleton = std::make_unique<Skeleton>(data);
    upper = skeleton->findBone("upper");
    lower = skeleton->findBone("lower");
    target = skeleton->findBone("target");
  }
  void reachFor(float x, float y) {
    target->setPosition(x, y);
    skeleton->updateWorldTransform();
  }
};

TEST_F(IkConstraintTest, TwoBonesReachATargetInReachBendingEitherWay) {
  // The target at (100, 100) is 141.4 from the shoulder: with both bones 100 long the elbow
  // makes a right angle, at (100, 0) bending counter-clockwise or at (0, 100) the other way.
  struct Case {
    const char* members;
    float upperAngle, lowerAngle, elbowX, elbowY;
  } cases[] = {
      {"", 0.0f, 90.0f, 100.0f, 0.0f},
      {R"(, "bendPositive": false)", 90.0f, 0.0f, 0.0f, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    Arm a(arm(c.members));
    ASSERT_TRUE(a.skeleton);
    a.reachFor(100, 100);
    EXPECT_NEAR(a.upper->getWorldRotationX(), c.upperAngle, 1e-3);
    EXPECT_NEAR(a.lower->getWorldRotationX(), c.lowerAngle, 1e-3);
    EXPECT_POINT_NEAR((Vec2{a.lower->getWorldX(), a.lower->getWorldY()}), c.elbowX, c.elbowY, 1e-3);
    EXPECT_POINT_NEAR(tipOf(*a.lower), 100.0f, 100.0f, 1e-3);
    // The local poses stay as the animation left them.
    EXPECT_FLOAT_EQ(a.upper->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(a.lower->getRotation(), 0.0f);
  }
}

TEST_F(IkConstraintTest, TwoBonesOutOfReachPointStraightAtTheTargetOrStretch) {
  Arm a(arm(""));
  ASSERT_TRUE(a.skeleton);
  a.reachFor(0, 300);
  EXPECT_NEAR(a.upper->getWorldRotationX(), 90.0f, 1e-3);
  EXPECT_NEAR(a.lower->getWorldRotationX(), 90.0f, 1e-3);
  EXPECT_POINT_NEAR(tipOf(*a.lower), 0.0f, 200.0f, 1e-3);

  // Stretching grows the upper bone by 300 / 200 along its length; the lower one, in its
  // space, grows with it and the arm's end is on the target.
  Arm stretched(arm(R"(, "stretch": true)"));
  ASSERT_TRUE(stretched.skeleton);
  stretched.reachFor(0, 300);
  EXPECT_NEAR(stretched.upper->getWorldScaleX(), 1.5f, 1e-4);
  EXPECT_NEAR(stretched.upper->getWorldScaleY(), 1.0f, 1e-4);
  EXPECT_POINT_NEAR(tipOf(*stretched.lower), 0.0f, 300.0f, 1e-3);
}

TEST_F(IkConstraintTest, MixAndSoftnessStopShortOfTheFullSolution) {
  // Half mixed: each bone turns half of its way (upper 90 -> 45, lower -90 -> -45 of it).
  Arm half(arm(R"(, "bendPositive": false, "mix": 0.5)"));
  ASSERT_TRUE(half.skeleton);
  half.reachFor(100, 100);
  EXPECT_NEAR(half.upper->getWorldRotationX(), 45.0f, 1e-3);
  EXPECT_NEAR(half.lower->getWorldRotationX(), 0.0f, 1e-3);

  // Softness 10: within 10 of full reach (190 here) the end eases towards straight; at 195
  // it reaches 200 - 10 e^(-1/2) along the line to the target.
  Arm soft(arm(R"(, "softness": 10)"));
  ASSERT_TRUE(soft.skeleton);
  soft.reachFor(0, 195);
  EXPECT_POINT_NEAR(tipOf(*soft.lower), 0.0f, 200.0f - 10.0f * std::exp(-0.5f), 1e-2);
  soft.reachFor(0, 150);  // short of the soft zone: exactly on the target
  EXPECT_POINT_NEAR(tipOf(*soft.lower), 0.0f, 150.0f, 1e-3);
}

TEST_F(IkConstraintTest, ChainsReachInTheSkeletonsOwnSpaceWhenMirroredOrUnevenlyScaled) {
  struct Case {
    const char* what;
    const char* upper;
    float skeletonScaleX, skeletonScaleY;
  } cases[] = {
      {"mirrored left-right", "", -1.0f, 1.0f},
      {"mirrored both ways", "", -1.0f, -1.0f},
      {"a parent twice as wide as long", R"(, "scaleY": 2)", 1.0f, 1.0f},
      {"a parent turned and squashed", R"(, "rotation": 40, "scaleX": 0.8, "scaleY": 1.5)", 1.0f,
       1.0f},
  };
  for (const Case& c : cases) {
    for (const char* bend : {"", R"(, "bendPositive": false)"}) {
      SCOPED_TRACE(std::string(c.what) + bend);
      Arm a(arm(bend, c.upper));
      ASSERT_TRUE(a.skeleton);
      a.skeleton->setScaleX(c.skeletonScaleX);
      a.skeleton->setScaleY(c.skeletonScaleY);
      // The bend is the skeleton's: a mirrored skeleton mirrors it on the screen.
      float bendOnScreen = (*bend == '\0' ? 1.0f : -1.0f) * c.skeletonScaleX * c.skeletonScaleY;
      for (Vec2 t : {Vec2{100, 100}, Vec2{-60, 120}, Vec2{30, -150}}) {
        a.reachFor(t.x, t.y);
        Vec2 tip = tipOf(*a.lower);
        EXPECT_POINT_NEAR(tip, a.target->getWorldX(), a.target->getWorldY(), 0.05f);
        Vec2 elbow{a.lower->getWorldX(), a.lower->getWorldY()};
        Vec2 shoulder{a.upper->getWorldX(), a.upper->getWorldY()};
        float turn =
            (elbow.x - shoulder.x) * (tip.y - elbow.y) - (elbow.y - shoulder.y) * (tip.x - elbow.x);
        EXPECT_GT(turn * bendOnScreen, 0.0f);
      }
    }
  }
}

TEST_F(IkConstraintTest, OneBoneTurnsToTheTargetAndStretchesOrShrinksToEndOnIt) {
  struct Case {
    const char* members;
    float targetX, targetY;
    float angle, scaleX, scaleY;
  } cases[] = {
      {"", 30, 40, 53.1301f, 1.0f, 1.0f},
      {R"(, "stretch": true)", 60, 80, 53.1301f, 2.0f, 1.0f},
      {R"(, "stretch": true, "uniform": true)", 60, 80, 53.1301f, 2.0f, 2.0f},
      {R"(, "stretch": true)", 15, 20, 53.1301f, 1.0f, 1.0f},  // nearer: stretch does not shrink
      {R"(, "compress": true)", 15, 20, 53.1301f, 0.5f, 1.0f},
      {R"(, "compress": true, "mix": 0.5)", 15, 20, 26.5651f, 0.75f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    std::shared_ptr<SkeletonData> data = readJson(
        R"({"bones": [ {"name": "root"}, {"name": "arm", "parent": "root", "length": 50},
                        {"name": "target", "parent": "root"} ],
            "ik": [ {"name": "point", "bones": ["arm"], "target": "target")" +
        std::string(c.members) + "} ] }");
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    skeleton.findBone("target")->setPosition(c.targetX, c.targetY);
    skeleton.updateWorldTransform();
    const Bone& bone = *skeleton.findBone("arm");
    EXPECT_NEAR(bone.getWorldRotationX(), c.angle, 1e-3);
    EXPECT_NEAR(bone.getWorldScaleX(), c.scaleX, 1e-4);
    EXPECT_NEAR(bone.getWorldScaleY(), c.scaleY, 1e-4);
  }
}

TEST_F(IkConstraintTest, KeysChangeTheMixAndTheBendAndTheSetupComesBack) {
  Arm a(R"({"bones": [ {"name": "root"}, {"name": "upper", "parent": "root", "length": 100},
      {"name": "lower", "parent": "upper", "length": 100, "x": 100},
      {"name": "target", "parent": "root", "x": 100, "y": 100} ],
    "ik": [ {"name": "reach", "bones": ["upper", "lower"], "target": "target"} ],
    "animations": { "flip": { "ik": { "reach": [
      { "time": 0, "mix": 0 }, { "time": 1, "mix": 1, "bendPositive": false } ] } } } })");
  ASSERT_TRUE(a.skeleton);
  const Animation* flip = a.data->findAnimation("flip");
  ASSERT_NE(flip, nullptr);
  IkConstraint* reach = a.skeleton->findIkConstraint("reach");
  ASSERT_NE(reach, nullptr);
  flip->apply(*a.skeleton, 0.5f, false);
  EXPECT_FLOAT_EQ(reach->getMix(), 0.5f);
  EXPECT_EQ(reach->getBendDirection(), 1);  // held from the first key
  flip->apply(*a.skeleton, 1.0f, false);
  a.skeleton->updateWorldTransform();
  EXPECT_EQ(reach->getBendDirection(), -1);
  EXPECT_NEAR(a.upper->getWorldRotationX(), 90.0f, 1e-3);
  a.skeleton->setToSetupPose();
  EXPECT_FLOAT_EQ(reach->getMix(), 1.0f);
  EXPECT_EQ(reach->getBendDirection(), 1);
}

}  // namespace
}  // namespace engine::skeleton
